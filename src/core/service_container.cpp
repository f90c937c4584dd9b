/*
 * Provides the one game object that carries the library's service components, creating it on first
 * request, or again once destroyed, and keeping it across scene loads.
 */
#include "core/service_container.h"

#include "scene/world.h"

namespace Korvane::Audio {

engine::Handle<engine::GameObject> ServiceContainer::container;

engine::GameObject* ServiceContainer::GetGameObject() {
    CheckContainer();
    return container.Get();
}

void ServiceContainer::CheckContainer() {
    if (container.IsAlive()) return;
    engine::GameObject* host = engine::GameObject::Create("ServiceContainer");
    container = host;
    engine::DontDestroyOnLoad(host);
}

}  // namespace Korvane::Audio
