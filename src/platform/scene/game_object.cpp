/*
 * Implements the object and component operations that depend on the parents above or on the world.
 * Whether an object is active in the hierarchy is worked out on demand by walking up its parents,
 * not stored, so a change sets the flag first and then tells the world. Destroyed objects and
 * components still take the new flag but no longer notify it.
 */
#include "scene/game_object.h"

#include <vector>

#include "base/log.h"
#include "scene/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : _world(&world), _name(std::move(name)), _node(*this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    return World::Current().CreateObject(std::move(name));
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("GameObject.SetLayer: layer " + std::to_string(layer) + " of '" + Path() +
                   "' is outside 0..31");
        return;
    }
    // The counter moves only on a real change; setting the same layer again leaves it alone.
    if (layer != _layer) ++s_layerChanges;
    _layer = layer;
}

bool GameObject::ActiveInHierarchy() const {
    for (const Node* n = &_node; n; n = n->Parent()) {
        const GameObject& o = n->Owner();
        if (!o._activeSelf || o._asset || o._building) return false;
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Read before the flag flips, because the world needs the earlier state: under an inactive
    // parent it is false both before and after.
    const bool was = ActiveInHierarchy();
    _activeSelf = active;
    if (IsAlive()) _world->OnObjectActiveChanged(*this, was);
}

bool GameObject::IsPersistent() const {
    // Only the root's flag counts; one set on a child has no effect here.
    const Node* n = &_node;
    while (n->Parent()) n = n->Parent();
    return n->Owner()._persistent;
}

std::string GameObject::Path() const {
    // Names gathered first and joined once: prepending at every level would cost the
    // square of the depth.
    std::vector<const std::string*> names;
    std::size_t length = 0;
    for (const Node* n = &_node; n; n = n->Parent()) {
        names.push_back(&n->Owner().Name());
        // One extra for the slash: "a" and "bc" reserve 5 for the 4 characters of "a/bc".
        length += names.back()->size() + 1;
    }
    std::string path;
    path.reserve(length);
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (it != names.rbegin()) path += '/';
        path += **it;
    }
    return path;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) {
        Log::Error("GameObject.AddComponent: component type '" + type.name +
                   "' cannot be created on its own");
        return nullptr;
    }
    if (!IsAlive()) {
        Log::Error("GameObject.AddComponent: '" + Path() + "' has been destroyed");
        return nullptr;
    }
    Component* c = _world->NewComponent(*this, type);
    if (ActiveInHierarchy()) {
        _world->WakeComponent(*c);
        // Waking can run game code that destroys or disables the component or deactivates its
        // object, so all three are checked again before enabling.
        if (c->IsAlive() && c->_enabled && ActiveInHierarchy()) _world->EnableComponent(*c);
    }
    return c;
}

// The nullptr_t result converts to any pointer type a caller returns.
std::nullptr_t GameObject::ReportMissingType(const TypeInfo& inherited) const {
    Log::Error("GameObject.AddComponent: a component type derived from '" + inherited.name +
               "' defines no StaticType() of its own");
    return nullptr;
}

Node& Component::GetNode() const { return _gameObject->GetNode(); }
const std::string& Component::TypeName() const { return _type->name; }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (IsAlive()) _gameObject->GetWorld().SetComponentEnabled(*this, enabled);
}

bool Component::IsActiveAndEnabled() const {
    return IsAlive() && _enabled && _gameObject->ActiveInHierarchy();
}

}  // namespace engine
