#pragma once
// A scene object: name, tag, physics layer, active flag, a node and ordered components.
// Create objects with GameObject::Create or by instantiating a template; free them with
// engine::Destroy (deferred to the end of the frame).
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "scene/component.h"
#include "scene/node.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace engine {

class World;

class GameObject final : public Object {
public:
    /// A new active root object in the current world. Objects created during a frame
    /// wake at once (each component as it is added).
    static GameObject* Create(std::string name = "GameObject");
    ~GameObject() override;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    /// Physics layer, 0 to 31.
    int Layer() const { return _layer; }
    /// Refuses values outside 0..31 with an error.
    void SetLayer(int layer);
    /// Goes up whenever a live object's layer changes, so that the physics module looks for
    /// new layers only then (an object being built takes its layer before its colliders join).
    static unsigned LayerChanges() { return s_layerChanges; }

    bool ActiveSelf() const { return _activeSelf; }
    /// Active and every ancestor active (and not a template's stored copy).
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Node& GetNode() { return _node; }
    const Node& GetNode() const { return _node; }
    World& GetWorld() const { return *_world; }
    /// Survives scene loads (set on the root of its tree).
    bool IsPersistent() const;
    /// Part of a loaded template or scene file: never wakes, never updates.
    bool IsAsset() const { return _asset; }
    /// "Root/Child/Grandchild", for messages.
    std::string Path() const;

    /// Adds a T; T must define its own StaticType() (see scene/type_registry.h).
    template <class T>
    T* AddComponent() {
        const TypeInfo& type = T::StaticType();
        if (*type.cppType != typeid(T)) return ReportMissingType(type);
        return static_cast<T*>(AddComponent(type));
    }
    /// Adds a component of a registered type; on an active object it wakes at once.
    Component* AddComponent(const TypeInfo& type);

    /// First component of type T (or derived from it) that is not destroyed.
    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    /// On this object or the nearest ancestor that has one.
    template <class T>
    T* GetComponentInParent() const;
    /// On this object or any descendant, depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

private:
    friend class World;
    friend class SceneLoader;
    GameObject(World& world, std::string name);
    std::nullptr_t ReportMissingType(const TypeInfo& inherited) const;
    /// Active in the hierarchy, given that the parent is.
    bool ActiveUnderActiveParent() const { return _activeSelf && !_asset && !_building; }
    // The searches below an object found live (and active, unless inactive ones count):
    // each child is judged by its own flags alone, not by a walk up to the root.
    template <class T>
    T* FindInChildren(bool includeInactive) const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
    inline static unsigned s_layerChanges = 0;
    World* _world;
    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _asset = false;
    bool _persistent = false;
    bool _building = false;  // being cloned or loaded: does not wake yet
    Node _node;
    std::vector<std::unique_ptr<Component>> _components;
};

namespace detail {
// The component as a T, or null. A final type is told by its type record alone, without
// a dynamic cast (the game looks components up every frame).
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_final_v<T> && requires { T::StaticType(); }) {
        static const TypeInfo* const type = &T::StaticType();
        return &c->Type() == type ? static_cast<T*>(c) : nullptr;
    } else {
        return dynamic_cast<T*>(c);
    }
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : _components)
        if (c->IsAlive())
            if (T* t = detail::ComponentAs<T>(c.get())) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components)
        if (c->IsAlive())
            if (T* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Node* n = &_node; n; n = n->Parent())
        if (n->Owner().IsAlive())
            if (T* t = n->Owner().GetComponent<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!IsAlive() || (!includeInactive && !ActiveInHierarchy())) return nullptr;
    return FindInChildren<T>(includeInactive);
}

template <class T>
T* GameObject::FindInChildren(bool includeInactive) const {
    if (T* t = GetComponent<T>()) return t;
    for (const Node* child : _node.Children()) {
        const GameObject& o = child->Owner();
        if (!o.IsAlive() || (!includeInactive && !o.ActiveUnderActiveParent())) continue;
        if (T* t = o.FindInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!IsAlive() || (!includeInactive && !ActiveInHierarchy())) return;
    CollectInChildren(out, includeInactive);
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    GetComponents(out);
    for (const Node* child : _node.Children()) {
        const GameObject& o = child->Owner();
        if (!o.IsAlive() || (!includeInactive && !o.ActiveUnderActiveParent())) continue;
        o.CollectInChildren(out, includeInactive);
    }
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject->GetComponent<T>();
}

}  // namespace engine
