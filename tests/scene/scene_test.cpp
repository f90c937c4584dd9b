// Scenes: the order in which a loaded scene wakes and starts, references between its
// objects, and what survives loading another scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loop/routine_host.h"
#include "scene/fixture.h"
#include "scene/world.h"

namespace scenetest {
namespace {

using engine::GameObject;
using engine::Handle;
using Log = std::vector<std::string>;

// Two roots with nested children, a disabled probe, a switched-off object listed first,
// and references across roots.
const char* const kLevel = R"({"format": 1, "objects": [
  {"id": 9, "name": "Off", "active": false, "components": [{"type": "TestProbe"}]},
  {"id": 1, "name": "R1", "components": [{"type": "TestProbe"}], "children": [
    {"id": 2, "name": "R1a", "components": [{"type": "TestProbe"}], "children": [
      {"id": 3, "name": "R1a1", "components": [{"type": "TestProbe", "fields": {"_value": 7}}]}]},
    {"id": 4, "name": "R1b", "components": [{"type": "TestProbe", "enabled": false}]}]},
  {"id": 5, "name": "R2", "components": [
    {"type": "TestProbe", "fields": {"_target": {"ref": 3}}},
    {"type": "TestLinker", "fields": {"_object": {"ref": 1}, "_probe": {"ref": 2},
                                      "_list": [{"ref": 5}, {"ref": 9}]}}]}
]})";

// Both scene files are written before each test body, but neither is loaded. The test therefore
// decides when the load happens and can clear the hook log around it.
class SceneLoadTest : public SceneTest {
  protected:
    SceneLoadTest() {
        WriteResource("Scenes/Level", kLevel);
        WriteResource("Scenes/Menu", R"({"format": 1, "objects": [{"name": "Menu",
            "components": [{"type": "TestProbe"}]}]})");
    }
    // Gives null when no object of that name is found. Callers that dereference the result
    // directly rely on an earlier assertion that the scene loaded.
    static Probe* ProbeOn(const std::string& name) {
        GameObject* o = engine::World::Current().Find(name);
        return o ? o->GetComponent<Probe>() : nullptr;
    }
};

TEST_F(SceneLoadTest, EverythingWakesThenEnablesThenStartsBeforeTheFirstUpdate) {
    ASSERT_TRUE(World().LoadSceneNow("Scenes/Level"));
    // Waking goes depth first in file order, parent before child, and the last Awake comes before
    // the first OnEnable. R1b wakes although its component is disabled, but gets no OnEnable. Off
    // is inactive as an object, so it gets neither.
    EXPECT_EQ(Hooks(), (Log{"R1.Awake", "R1a.Awake", "R1a1.Awake", "R1b.Awake", "R2.Awake",
                            "R1.OnEnable", "R1a.OnEnable", "R1a1.OnEnable", "R2.OnEnable"}));
    HookLog().clear();
    Step();
    // Each phase runs over all enabled probes before the next phase begins, in the same tree order
    // as waking. R1b is missing from every phase because its component is still disabled.
    EXPECT_EQ(Hooks(),
              (Log{"R1.Start", "R1a.Start", "R1a1.Start", "R2.Start",  //
                   "R1.FixedUpdate", "R1a.FixedUpdate", "R1a1.FixedUpdate",
                   "R2.FixedUpdate",                                       //
                   "R1.Update", "R1a.Update", "R1a1.Update", "R2.Update",  //
                   "R1.LateUpdate", "R1a.LateUpdate", "R1a1.LateUpdate", "R2.LateUpdate"}));
    EXPECT_EQ(World().CurrentScene(), "Scenes/Level");
    EXPECT_EQ(World().SceneLoadCount(), 1);

    // Off is first in the file, so once switched on it updates first.
    GameObject* off = nullptr;
    // Roots() also lists inactive objects, which is how Off is reached here before it is switched
    // on.
    for (GameObject* root : World().Roots())
        if (root->Name() == "Off") off = root;
    ASSERT_NE(off, nullptr);
    off->SetActive(true);
    HookLog().clear();
    Step();
    EXPECT_EQ(Hooks({"Update"}),
              (Log{"Off.Update", "R1.Update", "R1a.Update", "R1a1.Update", "R2.Update"}));
}

TEST_F(SceneLoadTest, ReferencesNameTheLiveObjectsOfTheScene) {
    ASSERT_TRUE(World().LoadSceneNow("Scenes/Level"));
    GameObject* r2 = World().Find("R2");
    ASSERT_NE(r2, nullptr);
    const Linker& l = *r2->GetComponent<Linker>();
    // A reference holds the id from the file. Here ref 3 leads from R2 into the tree under R1, to
    // the object R1a1.
    EXPECT_EQ(r2->GetComponent<Probe>()->_target.Get(), World().Find("R1a1"));
    EXPECT_EQ(l._object.Get(), World().Find("R1"));
    // The file gives an object id here too, but the field holds a component, so ref 2 resolves to
    // the probe on R1a.
    EXPECT_EQ(l._probe.Get(), ProbeOn("R1a"));
    ASSERT_EQ(l._list.size(), 2u);
    EXPECT_EQ(l._list[0].Get(), r2);
    // Ref 9 is Off, so a reference resolves even when its target is inactive and has never woken.
    ASSERT_NE(l._list[1].Get(), nullptr);
    EXPECT_EQ(l._list[1].Get()->Name(), "Off");
    EXPECT_FALSE(l._list[1].Get()->IsAsset());
    EXPECT_EQ(ProbeOn("R1a1")->_value, 7);
}

// The coroutine keeps a reference to the caller's counter, so that counter must outlive every
// resume. The first increment happens before the first wait, so starting the routine already
// counts one.
engine::Routine CountFrames(int& frames) {
    for (;;) {
        ++frames;
        co_await engine::NextFrame();
    }
}

TEST_F(SceneLoadTest, LoadingAnotherSceneKeepsOnlyPersistentTrees) {
    ASSERT_TRUE(World().LoadSceneNow("Scenes/Level"));
    Probe* keeper = AddProbe("Keeper");
    Probe* keptChild = AddProbe("KeptChild", &keeper->GetGameObject());
    engine::DontDestroyOnLoad(&keptChild->GetGameObject());  // marks the whole tree
    AddProbe("Loose");
    int frames = 0;
    engine::StartRoutine(*keeper, CountFrames(frames));
    Step();
    // A handle can still be asked whether its probe is alive after the probe is freed, which a raw
    // pointer cannot.
    const Handle<Probe> oldR1 = ProbeOn("R1");
    HookLog().clear();

    // Called between frames, the load takes effect at once: the old objects are already gone when
    // it returns, with no Step in between.
    ASSERT_TRUE(World().LoadSceneNow("Scenes/Menu"));
    EXPECT_FALSE(oldR1.IsAlive());
    EXPECT_EQ(World().Lookup(oldR1.Id()), nullptr);  // freed, not only marked
    // These probes were awake and enabled, so each is disabled, then destroyed, then destructed.
    // Loose was made in code rather than read from the file, yet it goes with the scene as well.
    for (const char* gone : {"R1", "R1a", "R1a1", "R2", "Loose"})
        EXPECT_EQ(Of(gone), (Log{"OnDisable", "OnDestroy", "~"})) << gone;
    EXPECT_EQ(Of("R1b"), (Log{"OnDestroy", "~"}));  // never enabled
    EXPECT_EQ(Of("Off"), (Log{"~"}));               // never woke
    EXPECT_EQ(Of("Keeper"), (Log{}));
    EXPECT_EQ(Of("KeptChild"), (Log{}));
    // Start is still to come, as it waits for the next frame.
    EXPECT_EQ(Of("Menu"), (Log{"Awake", "OnEnable"}));
    EXPECT_TRUE(keeper->IsAlive());
    EXPECT_TRUE(keptChild->GetGameObject().IsPersistent());
    Step(2);
    // One count at the start, one from the first Step and two from Step(2) make 4, so the load
    // neither restarted the routine nor skipped a frame.
    EXPECT_EQ(frames, 4);  // the persistent behaviour's routine carries on

    // A load that fails leaves the scene as it was.
    EXPECT_FALSE(World().LoadSceneNow("Scenes/Missing"));
    EXPECT_EQ(World().CurrentScene(), "Scenes/Menu");
    EXPECT_NE(World().Find("Menu"), nullptr);
}

TEST_F(SceneLoadTest, ALoadAskedForByAHookWaitsForTheEndOfTheFrame) {
    // A first scene whose wake moves straight on to the next one, as a boot scene does.
    WriteResource("Scenes/Boot", R"({"objects": [{"name": "Boot",
        "components": [{"type": "TestProbe"}]}]})");
    // The hook callback runs inside the load of Boot, so the request for Menu arrives while
    // another scene is still waking.
    AnyHook() = [](Probe& p, std::string_view hook) {
        if (hook == "Awake" && p.GetGameObject().Name() == "Boot") {
            // True here means the request was accepted. The scene itself has not changed yet, as
            // the check after the outer load shows.
            EXPECT_TRUE(engine::World::Current().LoadSceneNow("Scenes/Menu"));
        }
    };
    ASSERT_TRUE(World().LoadSceneNow("Scenes/Boot"));
    EXPECT_EQ(World().CurrentScene(), "Scenes/Boot");
    Step();
    EXPECT_EQ(World().CurrentScene(), "Scenes/Menu");
    // Boot lives through one complete frame before it is torn down. Menu is built after that
    // frame's phases, so it has only woken and been enabled.
    EXPECT_EQ(Of("Boot"), (Log{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                               "OnDisable", "OnDestroy", "~"}));
    EXPECT_EQ(Of("Menu"), (Log{"Awake", "OnEnable"}));
}

TEST_F(SceneLoadTest, AReloadBuildsTheSceneAfreshFromItsData) {
    ASSERT_TRUE(World().LoadSceneNow("Scenes/Level"));
    Step();
    Probe* before = ProbeOn("R1a1");
    const Handle<Probe> old = before;
    before->_value = 99;
    // One serialized field and the node's position are both changed, so the reload has to restore
    // both: _value to the 7 in the file, and the position to zero, since the file gives none.
    before->GetGameObject().GetNode().SetLocalPosition({5, 5, 5});
    World().RequestSceneReload();
    EXPECT_TRUE(old.IsAlive());  // not before the end of the frame
    Step();
    EXPECT_FALSE(old.IsAlive());
    // Looked up again because the earlier pointer refers to the freed probe.
    Probe* after = ProbeOn("R1a1");
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->_value, 7);
    EXPECT_EQ(after->GetNode().LocalPosition(), glm::vec3(0));
    EXPECT_EQ(World().SceneLoadCount(), 2);
    // The log covers two probes of the same name. The first runs two frames, with Start only in
    // the first of them, and is destroyed at the end of the second. The last two entries belong to
    // its replacement.
    EXPECT_EQ(Of("R1a1"), (Log{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                               "FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy", "~",
                               "Awake", "OnEnable"}));
}

}  // namespace
}  // namespace scenetest
