#pragma once
// The world: every scene object, the loaded scene, the stored templates, and the dispatch
// of lifecycle hooks that the frame loop calls in its fixed order.
//
// One world is current at a time (the game has one; each test builds its own). Handles
// resolve against the current world.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "scene/game_object.h"
#include "scene/object.h"
#include "scene/resources.h"

namespace engine {

class Behaviour;

/// Told when a behaviour stops running (its object switched off, or destroyed), so that
/// modules which keep per-behaviour state (routines) can drop it.
class WorldObserver {
public:
    virtual ~WorldObserver() = default;
    virtual void OnBehaviourStopped(Behaviour& behaviour) = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The current world; there must be one.
    static World& Current();
    static World* CurrentOrNull();

    // --- objects ---------------------------------------------------------------------
    GameObject* CreateObject(std::string name);
    /// Marks an object (with its subtree) or a component destroyed at once and frees it at
    /// the end of the frame; with a delay, after that many seconds of game time.
    void Destroy(Object* object, float delaySeconds = 0);
    /// Makes the object's tree survive scene loads (applies to the root of its tree).
    void DontDestroyOnLoad(GameObject* object);

    /// Root objects of the scene and persistent ones, in creation order (not stored ones).
    const std::vector<GameObject*>& Roots() const { return _roots; }
    /// First active object of that name / tag.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    /// Every component of type T on active objects, in hierarchy order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (GameObject* root : _roots) root->GetComponentsInChildren<T>(out, includeInactive);
        return out;
    }

    // --- templates and cloning --------------------------------------------------------
    /// Clones `original` (a stored template root or a live object) with its subtree.
    /// References that point inside the copied tree are remapped to the copies; the others
    /// are kept. The copy is placed under `parent` (null: a root) keeping the original's
    /// local pose, or its world pose with `keepWorldPose`, and wakes if active.
    GameObject* Instantiate(const GameObject& original, Node* parent = nullptr,
                            bool keepWorldPose = false);
    GameObject* Instantiate(const Template& t, Node* parent = nullptr, bool keepWorldPose = false);

    /// Loads a file into stored objects; null on failure with the error logged.
    const Template* LoadTemplate(std::string_view path);
    /// Loads from JSON text, for tools and tests; `path` is used in messages and caching
    /// is skipped. On failure `error` holds the message.
    const Template* LoadTemplateFromText(std::string_view path, std::string_view text,
                                         std::string* error = nullptr);

    // --- scenes -----------------------------------------------------------------------
    /// Asks for `path` to be loaded at the end of the current frame.
    void RequestSceneLoad(std::string path);
    /// Asks for the current scene to be loaded again at the end of the frame.
    void RequestSceneReload();
    /// Destroys every object that is not persistent, then builds the scene: every object
    /// wakes (parents first, in file order), then every active behaviour is enabled.
    bool LoadSceneNow(std::string_view path);
    const std::string& CurrentScene() const { return _currentScene; }
    /// Increases by one each time a scene has loaded.
    int SceneLoadCount() const { return _sceneLoads; }

    // --- frame dispatch (the frame loop calls these in order) ---------------------------
    /// Game time, for delayed destruction.
    void SetGameTime(double seconds) { _gameTime = seconds; }
    /// Marks the start of a frame: from here to EndOfFrame a scene load waits for the end,
    /// whoever asks for it (a hook, a routine, a stage callback).
    void BeginFrame() { _inFrame = true; }
    void RunPendingStarts();
    void DispatchFixedUpdate();
    void DispatchUpdate();
    void DispatchLateUpdate();
    void DispatchFocus(bool hasFocus);
    void DispatchPause(bool paused);
    void DispatchQuit();
    /// Frees destroyed objects and components, then performs a requested scene load.
    void EndOfFrame();

    /// Calls `fn` for every live behaviour on an active object, in creation order.
    void ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn);

    void AddObserver(WorldObserver* observer);
    void RemoveObserver(WorldObserver* observer);

    /// Goes up whenever an object or component comes, is destroyed or goes, an object
    /// moves to another parent or is switched on or off: a search of the hierarchy finds
    /// what it found before for as long as this stays the same.
    std::uint64_t StructureVersion() const { return _structureVersion; }
    /// Whether any component of this world (stored ones included, until freed) is of a
    /// type with the hook `bit` (a single HookBits value): when none is, no notice of that
    /// kind can reach anyone.
    bool AnyHas(std::uint32_t bit) const;

    /// Entry behind an id, or null when freed or destroyed.
    Object* Resolve(ObjectId id) const;
    /// Entry behind an id even when destroyed (until it is freed), or null.
    Object* Lookup(ObjectId id) const;
    /// Number of live (not yet freed) objects, stored ones included.
    int ObjectCount() const;

private:
    friend class GameObject;
    friend class Component;
    friend class Node;
    friend class SceneLoader;

    struct Slot {
        Object* object = nullptr;
        std::uint32_t serial = 0;
    };
    struct DelayedDestroy {
        ObjectId id;
        double due;
    };

    ObjectId Register(Object* o);
    void Unregister(Object* o);
    GameObject* NewObject(std::string name, bool building);
    Component* NewComponent(GameObject& owner, const TypeInfo& type);
    void AttachRoot(GameObject* o);
    void DetachRoot(GameObject* o);

    // Lifecycle.
    // Wakes, then enables, everything newly active in these trees.
    void Activate(const std::vector<GameObject*>& roots);
    void Deactivate(GameObject& root);
    void RunEndHooks(Component& c);
    void FreeComponent(Component* c);
    void WakeComponent(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void SetComponentEnabled(Component& c, bool enabled);
    void OnObjectActiveChanged(GameObject& o, bool wasActiveInHierarchy);
    void MarkDestroyed(GameObject& o);
    void MarkDestroyed(Component& c);
    void FreeObject(GameObject* o);
    void FreePending();
    void FreeAll();
    void NotifyStopped(Behaviour& b);
    /// Copies the trees of `originals` with one map, so references between them follow.
    std::vector<GameObject*> Clone(const std::vector<const GameObject*>& originals, Node* parent,
                                   bool keepWorldPose);
    template <class F>
    void RunHook(Component& c, const char* hook, F&& f);
    void SortLists();
    void DispatchList(std::vector<Behaviour*>& list, void (Behaviour::*hook)(), const char* name);
    void Compact();
    void CountHooks(const TypeInfo& type, int delta);

    std::vector<Slot> _slots;
    // From one clock for every world, so that no two states of any worlds share a number.
    void BumpStructure() { _structureVersion = ++s_structureClock; }
    inline static std::uint64_t s_structureClock = 0;
    std::uint64_t _structureVersion = 0;
    // Components per hook bit, by the bit's index.
    std::array<int, 32> _hookCounts{};
    std::vector<std::uint32_t> _freeSlots;
    std::vector<GameObject*> _roots;
    std::vector<Behaviour*> _fixedList, _updateList, _lateList;
    std::vector<Behaviour*> _behaviours;  // every woken behaviour, in creation order
    std::vector<Behaviour*> _pendingStarts;
    std::vector<ObjectId> _pendingFree;
    std::vector<DelayedDestroy> _delayed;
    std::vector<WorldObserver*> _observers;
    std::unordered_map<std::string, std::unique_ptr<Template>> _templates;
    std::vector<std::unique_ptr<Template>> _uncachedTemplates;
    std::string _currentScene;
    std::string _requestedScene;
    bool _sceneRequested = false;
    bool _listsDirty = false;
    bool _listsUnsorted = false;  // a behaviour woke after a newer one
    int _sceneLoads = 0;
    double _gameTime = 0;
    int _dispatchDepth = 0;
    bool _inFrame = false;
    bool _tearingDown = false;
    World* _previous = nullptr;
};

// Shorthands on the current world.
/// See World::Destroy.
void Destroy(Object* object, float delaySeconds = 0);
void DontDestroyOnLoad(GameObject* object);
GameObject* Instantiate(const GameObject& original, Node* parent = nullptr,
                        bool keepWorldPose = false);
GameObject* Instantiate(const Template& t, Node* parent = nullptr, bool keepWorldPose = false);
/// Clones the object that carries `component` and answers the copy's matching component.
template <class T>
T* Instantiate(const T& component, Node* parent = nullptr, bool keepWorldPose = false) {
    const GameObject& source = component.GetGameObject();
    GameObject* copy = Instantiate(source, parent, keepWorldPose);
    if (!copy) return nullptr;
    // The copy's component at the same position among those of type T.
    std::size_t index = 0;
    for (const auto& c : source.Components()) {
        if (c.get() == &component) break;
        if (c->IsAlive() && dynamic_cast<const T*>(c.get())) ++index;
    }
    std::vector<T*> theirs;
    copy->GetComponents(theirs);
    return index < theirs.size() ? theirs[index] : nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Current().FindObjectsOfType<T>(includeInactive);
}
/// Text dump of an object, its components' fields and its subtree, for debugging.
std::string DescribeObject(const GameObject& object);

}  // namespace engine
