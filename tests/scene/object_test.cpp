// Scene objects at run time: the lifecycle of behaviours, handles after destruction,
// activation through the hierarchy, and look-ups.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "loop/time.h"
#include "scene/fixture.h"
#include "scene/world.h"

namespace scenetest {
namespace {

using engine::Destroy;
using engine::GameObject;
using engine::Handle;
using Log = std::vector<std::string>;

TEST_F(SceneTest, HooksRunInFrameOrderFromWakeToFree) {
    Probe* a = AddProbe("A");
    EXPECT_EQ(Hooks(), (Log{"A.Awake", "A.OnEnable"}));  // at once, not at the next frame
    Step(2);
    // Destroyed between frames, A gets no further update hooks: the third step adds only
    // OnDisable, OnDestroy and the freeing mark. The two steps before it account for one Start and
    // two rounds of FixedUpdate, Update and LateUpdate.
    Destroy(&a->GetGameObject());
    Step();
    EXPECT_EQ(Of("A"), (Log{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                            "FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy", "~"}));
}

TEST_F(SceneTest, ObjectsCreatedDuringAFrameWakeAtOnceAndStartBeforeTheirFirstUpdate) {
    Probe* a = AddProbe("A");
    // One object from each per-frame hook of the first frame.
    for (const char* hook : {"FixedUpdate", "Update", "LateUpdate"}) {
        // `hook` is captured by value because the loop variable is gone by the time Step calls
        // this. The frame check keeps each hook to one new object; without it the second step
        // would add three more and spoil the expected log.
        a->on[hook] = [hook, this](Probe&) {
            if (engine::Time::FrameCount() == 1) AddProbe(std::string("From") + hook);
        };
    }
    // Drops A's Awake and OnEnable, which AddProbe has already logged, so the list below begins
    // with Start.
    HookLog().clear();
    Step(2);
    // Start is given at two points of a frame: before the fixed step, where A gets it, and again
    // after it, where FromFixedUpdate does. An object made during Update has missed both, so
    // FromUpdate wakes in frame 1 but sees neither Update nor LateUpdate until it has started in
    // frame 2.
    EXPECT_EQ(Hooks(), (Log{
                           // Frame 1.
                           "A.Start",
                           "A.FixedUpdate",
                           "FromFixedUpdate.Awake",
                           "FromFixedUpdate.OnEnable",
                           "FromFixedUpdate.Start",  // after the fixed step, before Update
                           "A.Update",
                           "FromUpdate.Awake",
                           "FromUpdate.OnEnable",
                           "FromFixedUpdate.Update",
                           "A.LateUpdate",
                           "FromLateUpdate.Awake",
                           "FromLateUpdate.OnEnable",
                           "FromFixedUpdate.LateUpdate",
                           // Frame 2: the late ones start first; all update in creation order.
                           "FromUpdate.Start",
                           "FromLateUpdate.Start",
                           "A.FixedUpdate",
                           "FromFixedUpdate.FixedUpdate",
                           "FromUpdate.FixedUpdate",
                           "FromLateUpdate.FixedUpdate",
                           "A.Update",
                           "FromFixedUpdate.Update",
                           "FromUpdate.Update",
                           "FromLateUpdate.Update",
                           "A.LateUpdate",
                           "FromFixedUpdate.LateUpdate",
                           "FromUpdate.LateUpdate",
                           "FromLateUpdate.LateUpdate",
                       }));
}

TEST_F(SceneTest, DestroyedObjectsStopAtOnceAndAreFreedAtTheEndOfTheFrame) {
    Probe* a = AddProbe("A");
    Probe* b = AddProbe("B");
    Probe* child = AddProbe("Child", &b->GetGameObject());
    AddProbe("C");
    Step();
    // Handles are taken while everything is alive, because the raw pointers `b` and `child` must
    // not be used once the second step has freed their objects.
    const Handle<GameObject> hb = &b->GetGameObject();
    const Handle<Probe> hbProbe = b;
    const Handle<Probe> hChild = child;
    // A was created first and so updates first: B and Child are destroyed after their FixedUpdate
    // but before their turn in Update. C, created last, shows that the rest of the pass still
    // runs.
    a->on["Update"] = [&](Probe& self) {
        Destroy(hb.Get());
        Destroy(&self.GetGameObject());
        // Not alive from this moment, though still set and not yet freed.
        EXPECT_TRUE(hb.IsSet());
        EXPECT_FALSE(hb.IsAlive());
        EXPECT_EQ(hb.Get(), nullptr);
        EXPECT_FALSE(hbProbe.IsAlive());
        EXPECT_FALSE(hChild.IsAlive());  // the subtree goes with it
        EXPECT_FALSE(self.IsAlive());
        EXPECT_EQ(World().Find("B"), nullptr);
        // Lookup by id still finds the object that Get and Find already hide; it returns null only
        // after the free, as checked below.
        EXPECT_NE(World().Lookup(hb.Id()), nullptr);
    };
    HookLog().clear();
    Step();
    // B and its child miss the rest of the frame; their end hooks run once the frame is over.
    EXPECT_EQ(Of("A"), (Log{"FixedUpdate", "Update", "OnDisable", "OnDestroy", "~"}));
    EXPECT_EQ(Of("B"), (Log{"FixedUpdate", "OnDisable", "OnDestroy", "~"}));
    EXPECT_EQ(Of("Child"), (Log{"FixedUpdate", "OnDisable", "OnDestroy", "~"}));
    EXPECT_EQ(Of("C"), (Log{"FixedUpdate", "Update", "LateUpdate"}));

    // After the free the handle is still set but names nothing, even once its slot is reused.
    EXPECT_TRUE(hb.IsSet());
    EXPECT_FALSE(hb.IsAlive());
    EXPECT_EQ(World().Lookup(hb.Id()), nullptr);
    bool reused = false;
    // Makes objects until one lands in the slot B had, trying at most 16. Each handle must differ
    // from `hb`, the one with the same slot included, so comparing slots alone would not be
    // enough.
    for (int i = 0; i < 16 && !reused; ++i) {
        GameObject* fresh = Make("Fresh");
        reused = fresh->Id().slot == hb.Id().slot;
        EXPECT_FALSE(Handle<GameObject>(fresh) == hb);
    }
    EXPECT_TRUE(reused);
    EXPECT_EQ(hb.Get(), nullptr);
    EXPECT_FALSE(hbProbe.IsAlive());
}

TEST_F(SceneTest, DestroyingAComponentKeepsItsObject) {
    Probe* p = AddProbe("A");
    GameObject& owner = p->GetGameObject();
    Step();
    Destroy(p);
    // `p` may still be read here because the component is freed only by the next Step; after that
    // the test goes through `owner` alone.
    EXPECT_FALSE(p->IsAlive());
    EXPECT_TRUE(owner.IsAlive());
    EXPECT_EQ(owner.GetComponent<Probe>(), nullptr);
    HookLog().clear();
    Step();
    EXPECT_EQ(Of("A"), (Log{"OnDisable", "OnDestroy", "~"}));
    // GetComponent hides the component as soon as it is destroyed, while the object's own list is
    // checked only after the step that frees it.
    EXPECT_TRUE(owner.Components().empty());
}

TEST_F(SceneTest, DelayedDestroyWaitsForGameTime) {
    Probe* p = AddProbe("A");
    const Handle<Probe> h = p;
    Destroy(&p->GetGameObject(), 0.5f);
    // The deadline must fall in the 30th step: alive after 29, gone after one more. That fits
    // steps of a sixtieth of a second, as 30/60 = 0.5. The last log entry shows that the object is
    // also freed within that step.
    Step(29);
    EXPECT_TRUE(h.IsAlive());
    Step();
    EXPECT_FALSE(h.IsAlive());
    EXPECT_EQ(Of("A").back(), "~");
}

TEST_F(SceneTest, HooksOnFreeingObjectsMayDestroyAndCreateMore) {
    Probe* a = AddProbe("A");
    Probe* b = AddProbe("B");
    const Handle<Probe> hb = b;
    Handle<GameObject> late;
    // Runs while the end of the frame is already freeing A. B joins the work at that point and
    // must still be handled before the step returns, whereas Late, which nobody destroyed, has to
    // survive it.
    a->on["OnDestroy"] = [&](Probe&) {
        Destroy(hb.Get());
        late = Make("Late");
    };
    Step();
    Destroy(&a->GetGameObject());
    Step();
    EXPECT_FALSE(hb.IsAlive());
    EXPECT_EQ(Of("B").back(), "~");  // freed in the same end of frame
    EXPECT_TRUE(late.IsAlive());
}

TEST_F(SceneTest, ADestroyedObjectNeitherTakesNorBecomesAChild) {
    Probe* doomed = AddProbe("Doomed");
    Probe* other = AddProbe("Other");
    Step();
    Destroy(&doomed->GetGameObject());
    // Both directions are tried between Destroy and the free, while Doomed can still be reached.
    // Had Other become its child, it would have gone with Doomed's subtree; its two full frames in
    // the log below show that it stayed out.
    EXPECT_FALSE(other->GetNode().SetParent(&doomed->GetNode()));
    EXPECT_FALSE(doomed->GetNode().SetParent(&other->GetNode()));
    HookLog().clear();
    Step(2);
    EXPECT_EQ(Of("Doomed"), (Log{"OnDisable", "OnDestroy", "~"}));
    EXPECT_EQ(Of("Other"),
              (Log{"FixedUpdate", "Update", "LateUpdate", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(SceneTest, ActivationFollowsTheHierarchy) {
    GameObject* top = Make("Top");
    GameObject* mid = Make("Mid", top);
    Probe* leaf = AddProbe("Leaf", mid);
    Probe* off = AddProbe("Off", mid);
    off->GetGameObject().SetActive(false);
    Step();
    HookLog().clear();

    // Leaf's own flag stays on and only its state in the hierarchy changes. Its log therefore
    // holds OnDisable, nothing for the step spent switched off, then OnEnable and one round of
    // updates, with no second Start.
    top->SetActive(false);
    EXPECT_TRUE(leaf->GetGameObject().ActiveSelf());
    EXPECT_FALSE(leaf->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(leaf->IsActiveAndEnabled());
    Step();
    top->SetActive(true);  // Off stays off: it is switched off itself
    Step();
    EXPECT_EQ(Of("Leaf"), (Log{"OnDisable", "OnEnable", "FixedUpdate", "Update", "LateUpdate"}));
    EXPECT_EQ(Of("Off"), (Log{}));

    // Moving under a switched-off parent switches off; moving back switches on.
    HookLog().clear();
    // No step is taken between the two moves, so OnDisable and OnEnable must come from within
    // SetParent itself.
    leaf->GetNode().SetParent(&off->GetNode());
    EXPECT_FALSE(leaf->IsActiveAndEnabled());
    leaf->GetNode().SetParent(nullptr);
    EXPECT_TRUE(leaf->IsActiveAndEnabled());
    EXPECT_EQ(Of("Leaf"), (Log{"OnDisable", "OnEnable"}));
}

TEST_F(SceneTest, WakeAndStartRunOnceTheFirstTimeAnObjectIsActive) {
    GameObject* closed = Make("Closed");
    // Switched off before the probe is added, so that AddProbe cannot wake it; Awake and OnEnable
    // are held back until the object is switched on.
    closed->SetActive(false);
    Probe* inner = AddProbe("Inner", closed);
    Step();
    EXPECT_FALSE(inner->IsAwake());
    EXPECT_EQ(Of("Inner"), (Log{}));

    closed->SetActive(true);
    EXPECT_EQ(Of("Inner"), (Log{"Awake", "OnEnable"}));
    Step();
    // Off and on again with no step between still gives one OnDisable and one OnEnable, but
    // neither Awake nor Start a second time.
    closed->SetActive(false);
    closed->SetActive(true);
    Step();
    EXPECT_EQ(Of("Inner"), (Log{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                                "OnDisable", "OnEnable", "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(SceneTest, ABehaviourSwitchedOffBeforeItsFirstUpdateStartsWhenSwitchedOn) {
    Probe* p = AddProbe("P");
    // The probe is already awake, but its Start is still due. The step must pass over it without
    // using up that Start, which then comes in the first step after it is enabled again.
    p->SetEnabled(false);
    Step();
    EXPECT_EQ(Of("P"), (Log{"Awake", "OnEnable", "OnDisable"}));
    p->SetEnabled(true);
    Step();
    EXPECT_EQ(Of("P"), (Log{"Awake", "OnEnable", "OnDisable", "OnEnable", "Start", "FixedUpdate",
                            "Update", "LateUpdate"}));
}

TEST_F(SceneTest, UpdatesRunInCreationOrderWhateverTheOrderOfWaking) {
    GameObject* early = Make("Early");
    early->SetActive(false);
    early->AddComponent<Probe>();
    AddProbe("Later");
    // Lets Later wake, start and update while Early is still off, so an order based on waking or
    // starting would put Later first.
    Step();
    early->SetActive(true);  // wakes after Later, but was created before it
    HookLog().clear();
    Step();
    EXPECT_EQ(Hooks({"Update"}), (Log{"Early.Update", "Later.Update"}));
}

TEST_F(SceneTest, LookUpsSeeLiveActiveObjectsUnlessAskedOtherwise) {
    GameObject* root = Make("Root");
    root->SetTag("Player");
    Linker* rootLinker = root->AddComponent<Linker>();
    Probe* mid = AddProbe("Mid", root);
    GameObject* leaf = Make("Leaf", &mid->GetGameObject());
    Probe* hidden = AddProbe("Hidden", root);
    hidden->GetGameObject().SetTag("Secret");
    hidden->GetGameObject().SetActive(false);

    EXPECT_EQ(leaf->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(mid->GetComponent<engine::Behaviour>(), mid);              // by base type
    EXPECT_EQ(mid->GetGameObject().GetComponentInParent<Probe>(), mid);  // itself first
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(), mid);                 // then the nearest
    EXPECT_EQ(leaf->GetComponentInParent<Linker>(), rootLinker);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), mid);
    // The search begins at the object itself, and an inactive one is skipped even there unless the
    // argument is true.
    EXPECT_EQ(hidden->GetGameObject().GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(hidden->GetGameObject().GetComponentInChildren<Probe>(true), hidden);
    std::vector<Probe*> all;
    root->GetComponentsInChildren(all, true);
    EXPECT_EQ(all, (std::vector<Probe*>{mid, hidden}));

    EXPECT_EQ(World().FindObjectsOfType<Probe>(), std::vector<Probe*>{mid});
    EXPECT_EQ(World().FindObjectsOfType<Probe>(true), (std::vector<Probe*>{mid, hidden}));
    EXPECT_EQ(World().Find("Leaf"), leaf);
    EXPECT_EQ(World().Find("Hidden"), nullptr);
    EXPECT_EQ(World().FindWithTag("Player"), root);
    EXPECT_EQ(World().FindWithTag("Secret"), nullptr);
    EXPECT_EQ(root->GetNode().Find("Mid/Leaf"), &leaf->GetNode());
    EXPECT_EQ(root->GetNode().Find("Leaf"), nullptr);  // a path, not a deep search

    // Destroys only the component, so the object Mid still links Leaf to Root. The search from
    // Leaf goes past it and finds no other Probe. No step follows, so these look-ups must pass
    // over what is destroyed but not yet freed.
    Destroy(mid);
    EXPECT_EQ(leaf->GetComponentInParent<Probe>(), nullptr);
    EXPECT_TRUE(World().FindObjectsOfType<Probe>().empty());
    Destroy(leaf);
    EXPECT_EQ(World().Find("Leaf"), nullptr);
}

TEST_F(SceneTest, RefusedOperationsLogAndChangeNothing) {
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child", parent);
    EXPECT_FALSE(parent->GetNode().SetParent(&child->GetNode()));
    EXPECT_FALSE(parent->GetNode().SetParent(&parent->GetNode()));
    EXPECT_EQ(parent->GetNode().Parent(), nullptr);
    parent->SetLayer(32);
    parent->SetLayer(-1);
    EXPECT_EQ(parent->Layer(), 0);
    // Layers run from 0 to 31: 32 and -1 left the layer at 0, while the highest valid value is
    // taken and logs no error.
    parent->SetLayer(31);
    EXPECT_EQ(parent->Layer(), 31);
    Destroy(parent);
    EXPECT_EQ(parent->AddComponent<Probe>(), nullptr);
    // One error for each refusal: two parents (its own child, itself), two layers (32, -1) and one
    // component added to a destroyed object.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 5);
}

// Every change that can alter what a search of the hierarchy finds moves the world's
// structure version on; moving, turning or reading objects does not.
TEST_F(SceneTest, StructureVersionMovesWithWhatASearchWouldFind) {
    engine::GameObject* a = Make("A");
    engine::GameObject* b = Make("B");
    engine::GameObject* c = Make("C", a);
    Make("D", a);
    Step();
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool moves;
    };
    // The rows run in order and build on each other: the probe added to B in the second row is
    // destroyed later and freed by the Step after that. The last Step has nothing left to free, so
    // it must leave the version alone.
    const std::vector<Change> changes = {
        {"a new object", [&] { Make("E"); }, true},
        {"a new component", [&] { b->AddComponent<Probe>(); }, true},
        {"switched off", [&] { c->SetActive(false); }, true},
        {"switched on", [&] { c->SetActive(true); }, true},
        {"another parent", [&] { c->GetNode().SetParent(&b->GetNode()); }, true},
        {"another place among siblings", [&] { a->GetNode().Child(0)->SetSiblingIndex(1); },
         true},
        {"destroyed", [&] { engine::Destroy(b->GetComponent<Probe>()); }, true},
        {"freed at the end of the frame", [&] { Step(); }, true},
        {"moved and turned", [&] {
             a->GetNode().SetPosition({1, 2, 3});
             a->GetNode().SetLocalEulerAngles({0, 90, 0});
         }, false},
        {"searched", [&] { (void)World().FindObjectsOfType<Probe>(); }, false},
        {"a quiet frame", [&] { Step(); }, false},
    };
    for (const Change& change : changes) {
        // Read anew for each row so that a change is judged by itself. Only a difference counts,
        // not how far the version moved.
        const std::uint64_t before = World().StructureVersion();
        change.apply();
        EXPECT_EQ(World().StructureVersion() != before, change.moves) << change.what;
    }
}

}  // namespace
}  // namespace scenetest
