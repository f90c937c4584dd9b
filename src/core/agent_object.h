#pragma once
// An "agent": a behaviour of which one instance lives on the persistent service host, for
// code of the audio library that is not itself part of a scene.
#include "base/log.h"
#include "core/service_container.h"
#include "scene/component.h"
#include "scene/game_object.h"
#include "scene/world.h"

namespace Korvane::Audio {

template <class T>
class AgentObject : public engine::Behaviour {
  public:
    /// The one instance. A destroyed agent still counts as set until its end of frame.
    static inline engine::Handle<T> agent;

    /// Makes sure the agent exists, adding a T to the service host when it is not set.
    static void CheckAgent() {
        if (!agent.IsSet()) ServiceContainer::AddComponent<T>();
    }
    /// Whether the agent reference is set (destroyed or not).
    static bool IsSet() { return agent.IsSet(); }

    /// Destroys `object` through the engine after `delay` seconds of game time, except the
    /// service host, which must outlive every agent.
    static void Destroy(engine::GameObject* object, float delay = 0) {
        if (object == ServiceContainer::GetGameObject()) {
            engine::Log::Error("It is impossible to destroy a service container!");
            return;
        }
        engine::Destroy(object, delay);
    }

    void Awake() override {
        // A second agent goes, but only the component: its object may carry others.
        if (agent.IsSet()) {
            engine::Destroy(this);
            return;
        }
        agent = static_cast<T*>(this);
    }

    void OnDestroy() override {
        if (agent.Id() == Id()) agent.Reset();
    }
};

}  // namespace Korvane::Audio
