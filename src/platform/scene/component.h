#pragma once
// Components and behaviours. A component belongs to one scene object for its whole life.
// Behaviours receive the lifecycle hooks; the world calls them in the order the frame
// fixes (see docs/frame.md):
//   Awake       once, the first time the object is active in the hierarchy
//   OnEnable    each time the behaviour becomes enabled on an active object
//   Start       once, before the behaviour's first update
//   FixedUpdate, Update, LateUpdate
//   OnDisable   when it stops being enabled and active (also before destruction)
//   OnDestroy   when it is freed at the end of the frame it was destroyed in
// Hooks are public so that the registry can see which ones a type overrides; only the
// world calls them.
#include <string>
#include <vector>

#include "scene/object.h"

namespace engine {

class GameObject;
class Node;
struct TypeInfo;
struct Collision;
class Collider;

class Component : public Object {
public:
    GameObject& GetGameObject() const { return *_gameObject; }
    Node& GetNode() const;
    const TypeInfo& Type() const { return *_type; }
    /// The type name, as it appears in scene files.
    const std::string& TypeName() const;

    /// Whether the component is switched on. Plain components are always on unless a
    /// module says otherwise; behaviours can be switched on and off.
    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, on an object that is active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;
    bool IsAwake() const { return _awake; }

    template <class T>
    T* GetComponent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

protected:
    Component() = default;

private:
    friend class World;
    friend class SceneLoader;
    friend class GameObject;
    GameObject* _gameObject = nullptr;
    const TypeInfo* _type = nullptr;
    bool _enabled = true;
    bool _awake = false;
    bool _enableNotified = false;  // OnEnable ran and OnDisable has not yet
    bool _started = false;
    bool _startQueued = false;
    bool _destroyNotified = false;  // OnDestroy has run
};

class Behaviour : public Component {
public:
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}

    /// Focus gained (true) or lost (false).
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    /// Paused (true) or resumed (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Physics notices, delivered by the physics module.
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
};

}  // namespace engine
