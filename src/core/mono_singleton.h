#pragma once
// Base of behaviours of which at most one may live: the storage module and other
// services. The instance is found or created on demand; a duplicate that arrives with a
// loaded scene removes its whole object when it wakes.
//
// A derived type defines its own StaticType() and lists the base's authored field:
//
//   const engine::TypeInfo& SaveService::StaticType() {
//       return engine::DefineType<SaveService>("SaveService", [](auto& t) {
//           KorvaneCore::MonoSingleton<SaveService>::DescribeBase(t);
//       });
//   }
#include <mutex>
#include <string>
#include <vector>

#include "base/log.h"
#include "scene/component.h"
#include "scene/game_object.h"
#include "scene/world.h"

namespace KorvaneCore {

template <class T>
class MonoSingleton : public engine::Behaviour {
  public:
    /// The registered instance; when it is not alive, the first active T among the loaded
    /// objects is adopted. None (null) when there is no T, with an error logged.
    static T* Instance();
    /// Whether the registered instance is alive. Never searches.
    static bool HasInstance() { return _instance.IsAlive(); }
    /// The instance, created on a new object named after T when there is none; with
    /// `dontDestroyOnLoad` a created object survives scene loads.
    static T* CreateInstance(bool dontDestroyOnLoad = false);

    /// Sets the registered instance up; runs once, from its wake-up.
    virtual void Init() {}

    void Awake() override;
    void OnDestroy() override;
    /// Forgets the instance; a service that saves on quit replaces this.
    void OnApplicationQuit() override { _instance.Reset(); }

    /// Adds the base's authored fields to the field table of T.
    template <class Table>
    static void DescribeBase(Table& t) {
        t.Field("_dontDestroyOnLoad", &MonoSingleton::_dontDestroyOnLoad);
    }

  private:
    static const std::string& Name() { return T::StaticType().name; }
    /// Active Ts in hierarchy order; none without a world (nothing is loaded then).
    static std::vector<T*> FindAll() {
        engine::World* world = engine::World::CurrentOrNull();
        return world ? world->FindObjectsOfType<T>() : std::vector<T*>{};
    }

    /// Asks that the object survive scene loads once it is the registered instance.
    bool _dontDestroyOnLoad = false;

    static inline engine::Handle<T> _instance;
    // Recursive: Init runs under it inside CreateInstance and may ask for the instance.
    static inline std::recursive_mutex lockObject;
};

template <class T>
T* MonoSingleton<T>::Instance() {
    if (T* alive = _instance.Get()) return alive;
    std::lock_guard<std::recursive_mutex> lock(lockObject);
    const std::vector<T*> found = FindAll();
    if (!found.empty()) {
        _instance = found.front();
        if (found.size() > 1)
            engine::Log::Error(
                "[MonoSingleton] Something went really wrong - "
                "there should never be more than 1 " +
                Name() + "!");
    } else {
        engine::Log::Error("[MonoSingleton] You are trying to get not created instance of " +
                           Name());
    }
    return _instance.Get();
}

template <class T>
T* MonoSingleton<T>::CreateInstance(bool dontDestroyOnLoad) {
    if (T* alive = _instance.Get()) return alive;
    std::lock_guard<std::recursive_mutex> lock(lockObject);
    const std::vector<T*> found = FindAll();
    if (!found.empty()) {
        // An existing object is adopted as it is: the argument does not make it persistent.
        _instance = found.front();
        engine::Log::Error("[MonoSingleton]: You trying to create instance of " + Name() +
                               ", but it is already existing!",
                           found.front()->GetGameObject().Path());
        if (found.size() > 1)
            engine::Log::Error(
                "[MonoSingleton]: Something went really wrong - "
                "there should never be more than 1 " +
                Name() + "!");
    } else {
        engine::GameObject* object = engine::GameObject::Create(Name());
        // Wakes at once: the new component registers itself and runs Init under the lock.
        _instance = object->template AddComponent<T>();
        if (dontDestroyOnLoad) engine::DontDestroyOnLoad(object);
    }
    return _instance.Get();
}

template <class T>
void MonoSingleton<T>::Awake() {
    T* self = static_cast<T*>(this);
    if (!_instance.IsAlive()) {
        _instance = self;
        if (!_instance.IsAlive()) return;
    } else if (_instance.Get() != self) {
        // A duplicate, typically from a scene loaded while the instance lives on.
        engine::Destroy(&GetGameObject());
        return;
    }
    T* instance = _instance.Get();
    if (static_cast<MonoSingleton*>(instance)->_dontDestroyOnLoad)
        engine::DontDestroyOnLoad(&instance->GetGameObject());
    instance->Init();
}

template <class T>
void MonoSingleton<T>::OnDestroy() {
    if (_instance.Id() == Id()) _instance.Reset();
}

}  // namespace KorvaneCore
