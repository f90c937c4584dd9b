#pragma once
// The persistent host object on which the audio library's agents live. Created on first
// need and kept for the life of the process; agents refuse to destroy it.
#include "scene/game_object.h"
#include "scene/object.h"

namespace Korvane::Audio {

class ServiceContainer {
  public:
    ServiceContainer() = delete;

    /// The host object, created first when it is not alive.
    static engine::GameObject* GetGameObject();
    /// Creates the host ("ServiceContainer", persistent across scene loads) when it is not
    /// alive.
    static void CheckContainer();
    /// Adds a T to the host (creating the host first when needed); null when T cannot be
    /// added.
    template <class T>
    static T* AddComponent() {
        return GetGameObject()->template AddComponent<T>();
    }

  private:
    static engine::Handle<engine::GameObject> container;
};

}  // namespace Korvane::Audio
