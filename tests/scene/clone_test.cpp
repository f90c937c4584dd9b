// Cloning templates and live objects: references inside the copied tree follow the copy,
// references out of it stay; the copy lands under its parent by local or world pose.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "scene/fixture.h"
#include "scene/scene_writer.h"
#include "scene/world.h"

namespace scenetest {
namespace {

using engine::GameObject;
using engine::Instantiate;
using Log = std::vector<std::string>;

// Every kind of reference field of the Linker points inside the template.
const char* const kQuiver = R"({"format": 1, "objects": [{
  "id": 1, "name": "Quiver", "position": [1, 0, 0],
  "components": [{"type": "TestLinker", "fields": {
    "_object": {"ref": 2}, "_probe": {"ref": 2}, "_list": [{"ref": 1}, {"ref": 2}],
    "_leg": {"_foot": {"ref": 2}, "_probes": [{"ref": 2}]},
    "_legs": [{"_foot": {"ref": 1}}]}}],
  "children": [{"id": 2, "name": "Arrow",
    "components": [{"type": "TestProbe", "fields": {"_target": {"ref": 1}, "_value": 3}}]}]
}]})";

// Compares by component with a small tolerance, because rotating and scaling a pose leaves
// rounding errors; a failure then shows which axis is off.
void ExpectNear(const glm::vec3& got, const glm::vec3& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// Starts each clone test with the quiver template already loaded in its own world. The SceneTest
// base is constructed first, so the folder and host exist by the time the template is written and
// read.
class CloneTest : public SceneTest {
  protected:
    CloneTest() {
        WriteResource("Parts/Quiver", kQuiver);
        quiver = World().LoadTemplate("Parts/Quiver");
        // ASSERT_NE does not compile in a constructor because it returns from the function, hence
        // the EXPECT form here.
        EXPECT_NE(quiver, nullptr);
    }
    const engine::Template* quiver = nullptr;
};

// Two copies are made before either is checked, so a reference that ended up in the template or in
// the other copy would show as a wrong pointer.
TEST_F(CloneTest, ACopyOfATemplateRefersToItsOwnParts) {
    GameObject* a = Instantiate(*quiver);
    GameObject* b = Instantiate(*quiver);
    ASSERT_TRUE(a && b);
    for (GameObject* copy : {a, b}) {
        SCOPED_TRACE(copy == a ? "first copy" : "second copy");
        EXPECT_FALSE(copy->IsAsset());
        GameObject* arrow = &copy->GetNode().Find("Arrow")->Owner();
        Probe* probe = arrow->GetComponent<Probe>();
        // The Linker holds references as single fields, in a list, in a nested struct and in a
        // list of structs. Each form is compared with the parts of this very copy, since a copier
        // that missed one would leave it aimed at the template.
        const Linker& l = *copy->GetComponent<Linker>();
        EXPECT_EQ(l._object.Get(), arrow);
        EXPECT_EQ(l._probe.Get(), probe);
        ASSERT_EQ(l._list.size(), 2u);
        EXPECT_EQ(l._list[0].Get(), copy);
        EXPECT_EQ(l._list[1].Get(), arrow);
        EXPECT_EQ(l._leg._foot.Get(), arrow);
        ASSERT_EQ(l._leg._probes.size(), 1u);
        EXPECT_EQ(l._leg._probes[0].Get(), probe);
        ASSERT_EQ(l._legs.size(), 1u);
        EXPECT_EQ(l._legs[0]._foot.Get(), copy);
        EXPECT_EQ(probe->_target.Get(), copy);
        EXPECT_EQ(probe->_value, 3);
    }
    // The stored template keeps pointing at itself and never wakes; the copies woke at once.
    const Linker& stored = *quiver->Root()->GetComponent<Linker>();
    // Arrow is the root's first child, so comparing node addresses shows that the template's own
    // reference was not redirected while copying.
    EXPECT_EQ(&stored._object.Get()->GetNode(), quiver->Root()->GetNode().Child(0));
    EXPECT_EQ(Hooks(), (Log{"Arrow.Awake", "Arrow.OnEnable", "Arrow.Awake", "Arrow.OnEnable"}));
}

// Builds a live tree that mixes inner and outer references, destroyed parts and an inactive child,
// then checks what the copy takes over. Holder is the copied root, Inner lies below it and Outside
// is a separate root.
TEST_F(CloneTest, ACopyOfALiveObjectKeepsReferencesThatLeaveIt) {
    Probe* outside = AddProbe("Outside");
    GameObject* holder = Make("Holder");
    Probe* inner = AddProbe("Inner", holder);
    Probe* gone = AddProbe("Gone", holder);
    Probe* sleeper = AddProbe("Sleeper", holder);
    // The probe was added while its object was still active. The copy must follow the switched-off
    // state and not the original's earlier waking.
    sleeper->GetGameObject().SetActive(false);
    // This probe sits on the holder itself, so destroying it covers a lost component, while Gone
    // covers a whole lost object.
    Probe* dropped = holder->AddComponent<Probe>();
    Linker* l = holder->AddComponent<Linker>();
    l->_count = 42;  // a run-time value, not a file default
    l->_object = &outside->GetGameObject();
    l->_probe = inner;
    // The list mixes the root, an outside object and a child, so each item has to be decided by
    // itself and the order must hold.
    l->_list = {holder, &outside->GetGameObject(), &inner->GetGameObject()};
    l->_leg._foot = &outside->GetGameObject();
    l->_leg._probes = {inner, outside};
    inner->_value = 11;
    inner->_target = holder;
    engine::Destroy(&gone->GetGameObject());
    engine::Destroy(dropped);
    // Creating the originals logged hooks too. Clearing them here leaves only those caused by the
    // copy, and no frame is stepped after the Destroy calls, so the copy must skip doomed parts at
    // once.
    HookLog().clear();

    GameObject* copy = Instantiate(*holder);
    ASSERT_NE(copy, nullptr);
    const Linker& c = *copy->GetComponent<Linker>();
    Probe* copyInner = copy->GetNode().Find("Inner")->Owner().GetComponent<Probe>();
    EXPECT_NE(copyInner, inner);
    EXPECT_EQ(c._count, 42);
    EXPECT_EQ(c._object.Get(), &outside->GetGameObject());
    EXPECT_EQ(c._probe.Get(), copyInner);
    EXPECT_EQ(c._list[0].Get(), copy);
    EXPECT_EQ(c._list[1].Get(), &outside->GetGameObject());
    EXPECT_EQ(c._list[2].Get(), &copyInner->GetGameObject());
    EXPECT_EQ(c._leg._foot.Get(), &outside->GetGameObject());
    EXPECT_EQ(c._leg._probes[0].Get(), copyInner);
    EXPECT_EQ(c._leg._probes[1].Get(), outside);
    EXPECT_EQ(copyInner->_value, 11);
    EXPECT_EQ(copyInner->_target.Get(), copy);
    // Destroyed parts are not copied; a switched-off child stays off and asleep.
    EXPECT_EQ(copy->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(copy->GetNode().Find("Gone"), nullptr);
    GameObject& copySleeper = copy->GetNode().Find("Sleeper")->Owner();
    EXPECT_FALSE(copySleeper.ActiveSelf());
    EXPECT_FALSE(copySleeper.GetComponent<Probe>()->IsAwake());
    // Only Inner may wake: Gone and the dropped probe were left out, Sleeper is inactive, and the
    // copied holder has no probe.
    EXPECT_EQ(Hooks(), (Log{"Inner.Awake", "Inner.OnEnable"}));

    // Cloning by component answers the copy's matching component.
    Probe* single = Instantiate(*inner);
    ASSERT_NE(single, nullptr);
    EXPECT_NE(single, inner);
    // The name carries over as it is, with no suffix to mark the copy.
    EXPECT_EQ(single->GetGameObject().Name(), "Inner");
    EXPECT_EQ(single->_target.Get(), holder);  // outside the copied tree: kept
}

// The parent is moved, turned and scaled together, so keeping the local pose and keeping the world
// pose give clearly different results.
TEST_F(CloneTest, ACopyUnderAParentKeepsItsLocalOrItsWorldPose) {
    GameObject* parent = Make("Parent");
    parent->GetNode().SetLocalPosition({10, 0, 0});
    parent->GetNode().SetLocalEulerAngles({0, 90, 0});
    parent->GetNode().SetLocalScale(glm::vec3(2));
    engine::Node* p = &parent->GetNode();

    GameObject* local = Instantiate(*quiver, p);
    EXPECT_EQ(local->GetNode().Parent(), p);
    ExpectNear(local->GetNode().LocalPosition(), {1, 0, 0});
    ExpectNear(local->GetNode().Position(), {10, 0, -2});  // (10,0,0) + Ry90 * (2,0,0)

    // With true, the template's root pose is taken as a world pose and converted for the parent.
    // The position (1,0,0) becomes (0,0,-4.5) locally: minus (10,0,0) it is (-9,0,0), turned back
    // by 90 degrees (0,0,-9), and halved for the scale of 2.
    GameObject* world = Instantiate(*quiver, p, true);
    EXPECT_EQ(world->GetNode().Parent(), p);
    ExpectNear(world->GetNode().Position(), {1, 0, 0});
    ExpectNear(world->GetNode().LossyScale(), {1, 1, 1});
    ExpectNear(world->GetNode().Forward(), {0, 0, 1});

    // A live child as the original: its world pose is the one kept.
    GameObject* asRoot = Instantiate(*local, nullptr, true);
    EXPECT_EQ(asRoot->GetNode().Parent(), nullptr);
    ExpectNear(asRoot->GetNode().Position(), {10, 0, -2});
    ExpectNear(asRoot->GetNode().LossyScale(), {2, 2, 2});
    ExpectNear(asRoot->GetNode().Forward(), {1, 0, 0});
    // Without the flag the local pose (1,0,0) is copied, and under the same parent that lands on
    // the same world position as the original.
    GameObject* sibling = Instantiate(*local, p);
    ExpectNear(sibling->GetNode().Position(), {10, 0, -2});
}

TEST_F(CloneTest, BadOriginalsAndParentsAreRefused) {
    WriteResource("Pair", R"({"objects": [{"name": "A"}, {"name": "B"}]})");
    const engine::Template* pair = World().LoadTemplate("Pair");
    ASSERT_NE(pair, nullptr);
    // Counted after Pair has loaded, so that loading it does not blur the comparison at the end.
    const int before = World().ObjectCount();
    EXPECT_EQ(Instantiate(*pair), nullptr);  // a template needs a single root
    EXPECT_EQ(Instantiate(*quiver, &pair->Roots()[0]->GetNode()), nullptr);  // not in the scene
    GameObject* doomed = Make("Doomed");
    // No frame runs after this, so the doomed object can still be passed by pointer below and is
    // still counted. It accounts for the one extra object at the end; the four refused calls add
    // none and log one error each.
    engine::Destroy(doomed);
    EXPECT_EQ(Instantiate(*doomed), nullptr);
    EXPECT_EQ(Instantiate(*quiver, &doomed->GetNode()), nullptr);
    EXPECT_EQ(World().ObjectCount(), before + 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 4);
}

}  // namespace
}  // namespace scenetest

namespace scenetest {
namespace {

// The writer's file reads back as the same tree: poses, fields and references inside it.
TEST_F(CloneTest, AWrittenTreeLoadsBackWithItsReferences) {
    GameObject* copy = engine::Instantiate(*quiver);
    ASSERT_NE(copy, nullptr);
    copy->GetNode().SetLocalEulerAngles({0, 90, 0});
    copy->GetNode().SetLocalScale({2, 2, 2});
    GameObject* outsider = Make("Outsider");
    // Becomes the third list item, behind the two from the template. The writer has no id to give
    // it, so it reports the name and the item reads back unset, with the list length unchanged.
    copy->GetComponent<Linker>()->_list.push_back(outsider);

    std::vector<std::string> outside;
    const nlohmann::json j = engine::WriteSceneJson({copy}, &outside);
    EXPECT_EQ(outside, std::vector<std::string>{"Outsider"});

    std::string error;
    // Goes through text, so the result passes the same parsing and checks as a file written by
    // hand.
    const engine::Template* back = World().LoadTemplateFromText("Written", j.dump(), &error);
    ASSERT_NE(back, nullptr) << error;
    const GameObject& root = *back->Root();
    ExpectNear(root.GetNode().LocalPosition(), {1, 0, 0});
    ExpectNear(root.GetNode().LocalScale(), {2, 2, 2});
    ExpectNear(root.GetNode().LocalEulerAngles(), {0, 90, 0});
    const GameObject& arrow = root.GetNode().Find("Arrow")->Owner();
    const Linker& l = *root.GetComponent<Linker>();
    EXPECT_EQ(l._object.Get(), &arrow);
    EXPECT_EQ(l._probe.Get(), arrow.GetComponent<Probe>());
    ASSERT_EQ(l._list.size(), 3u);
    EXPECT_EQ(l._list[0].Get(), &root);
    EXPECT_FALSE(l._list[2].IsSet());  // pointed outside the written tree
    EXPECT_EQ(arrow.GetComponent<Probe>()->_value, 3);
}

}  // namespace
}  // namespace scenetest
