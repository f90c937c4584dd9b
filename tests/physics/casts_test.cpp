// Queries (sphere casts, ray casts, overlaps) and pointer notices on colliders.
#include <gtest/gtest.h>

#include "input/pointer.h"
#include "physics/pointer_router.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::GameObject;
using CastsTest = PhysicsTest;

// The test runs no step before it casts, so these colliders have to be found from the moment they
// are added.
TEST_F(CastsTest, SphereCastFindsTheNearestBoxItMayHit) {
    GameObject* near = Object("Near", {0, 0, 5});
    near->SetLayer(8);
    Box(near, {1, 1, 1});
    GameObject* far = Object("Far", {0, 0, 10});
    far->SetLayer(9);
    Box(far, {1, 1, 1});
    GameObject* pillar = Object("Pillar", {0, 0, 20});
    Capsule(pillar, 0.5f, 3.0f);
    Body(pillar, true);

    struct Case {
        const char* name;
        glm::vec3 origin;
        engine::LayerMask mask;
        const char* hits;  // null: nothing
        // How far the sphere's centre travels before its surface touches, not how far away the
        // surface is.
        float distance;
    };
    // The front face of Near is at z = 5 - 0.5 = 4.5, so a sphere of radius 0.1 stops with its
    // centre at 4.4.
    const float r = 0.1f;
    // A cast that starts in touch reports distance 0. The centre at z = 4.45 is still in front of
    // the face at 4.5, but the sphere reaches to 4.55 and so overlaps it. The case from z = -5000
    // checks that a cast without a limit still lands on the right box.
    const Case cases[] = {
        {"nearer of two", {0, 0, 0}, engine::Layers::kAll, "Near", 4.5f - r},
        {"nearer masked out", {0, 0, 0}, ~engine::Layers::Mask(8), "Far", 9.5f - r},
        {"mask 0", {0, 0, 0}, engine::Layers::kNone, nullptr, 0},
        {"starting inside a box", {0, 0, 5}, engine::Layers::kAll, "Near", 0.0f},
        {"starting just inside a face", {0, 0, 4.45f}, engine::Layers::kAll, "Near", 0.0f},
        {"starting inside a body's capsule", {0, 0.3f, 20}, engine::Layers::kAll, "Pillar", 0.0f},
        {"off to the side", {3, 0, 0}, engine::Layers::kAll, nullptr, 0},
        {"far away, no limit", {0, 0, -5000}, engine::Layers::kAll, "Near", 5004.5f - r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RaycastHit hit;
        const bool found =
            physics->SphereCast(c.origin, r, {0, 0, 1}, hit, engine::kUnlimitedDistance, c.mask);
        ASSERT_EQ(found, c.hits != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.GetGameObject()->Name(), c.hits);
        // The tolerance is 2 mm up to 100 m and then grows with the distance, because floats get
        // coarser: about 10 cm at 5004 m.
        EXPECT_NEAR(hit.distance, c.distance, 2e-3f * std::max(1.0f, c.distance / 100.0f));
        // The normal faces back along the cast, also for the cases that start in touch and have no
        // surface point ahead of them.
        EXPECT_NEAR(glm::dot(hit.normal, glm::vec3(0, 0, -1)), 1.0f, 1e-3f);
        // The contact point lies one radius ahead of the stopped centre, as in 0 + 4.4 + 0.1 =
        // 4.5. This holds only when the sphere arrives from outside, so starts in touch are left
        // out.
        if (c.distance > 0) {
            EXPECT_NEAR(hit.point.z, c.origin.z + c.distance + r, 2e-2f);
        }
    }
}

TEST_F(CastsTest, HitRecordNamesTheBodyNodeOrTheCollidersOwn) {
    GameObject* prop = Object("Prop", {0, 0, 5});
    Body(prop, true);
    GameObject* part = Object("Part", {0, 0, 0}, prop);
    // The part sits half a metre in front of its body's origin, and the body has no collider of
    // its own. A hit therefore has two different nodes to tell apart: the part that was touched
    // and the body that owns it.
    part->GetNode().SetLocalPosition({0, 0, -0.5f});
    engine::BoxCollider* partBox = Box(part, {1, 1, 1});
    GameObject* wall = Object("Wall", {3, 0, 5});
    Box(wall, {1, 1, 1});

    engine::RaycastHit hit;
    ASSERT_TRUE(physics->SphereCast({0, 0, 0}, 0.1f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.GetCollider(), partBox);
    EXPECT_EQ(hit.GetGameObject(), part);
    EXPECT_EQ(hit.BodyNode(), &prop->GetNode());
    EXPECT_EQ(hit.GetRigidBody(), prop->GetComponent<engine::RigidBody>());

    // Without a body above the collider, the body node falls back to the collider's own node,
    // while the rigid body is null.
    ASSERT_TRUE(physics->SphereCast({3, 0, 0}, 0.1f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.BodyNode(), &wall->GetNode());
    EXPECT_EQ(hit.GetRigidBody(), nullptr);

    // A kept record stops naming things once they are gone.
    const engine::RaycastHit kept = hit;
    engine::Destroy(wall);
    EXPECT_EQ(kept.GetCollider(), nullptr);
    EXPECT_EQ(kept.BodyNode(), nullptr);
    // The handle still counts as set although it resolves to null, so a record of something now
    // gone differs from a record that never named anything.
    EXPECT_TRUE(kept.collider.IsSet());
    EXPECT_FALSE(physics->SphereCast({3, 0, 0}, 0.1f, {0, 0, 1}, hit)) << "destroyed this frame";
}

TEST_F(CastsTest, TriggersAreSeenOnlyWhenAsked) {
    GameObject* volume = Object("Volume", {0, 0, 3});
    Box(volume, {1, 1, 1})->SetTrigger(true);
    GameObject* wall = Object("Wall", {0, 0, 6});
    Box(wall, {1, 1, 1});
    engine::RaycastHit hit;
    // The trigger's face at z = 2.5 lies before the wall's at 5.5, so the object that is hit shows
    // whether triggers took part.
    ASSERT_TRUE(physics->SphereCast({0, 0, 0}, 0.1f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.GetGameObject(), wall) << "off by default";
    // The argument of a single call overrules the world's default of passing through triggers.
    ASSERT_TRUE(physics->SphereCast({0, 0, 0}, 0.1f, {0, 0, 1}, hit, engine::kUnlimitedDistance,
                                    engine::Layers::kAll, engine::TriggerQuery::Collide));
    EXPECT_EQ(hit.GetGameObject(), volume);
    // This changes the default for queries that give no trigger argument. The last cast shows that
    // an explicit Ignore still wins over it.
    physics->SetQueriesHitTriggers(true);
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.GetGameObject(), volume);
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit, engine::kUnlimitedDistance,
                                 engine::Layers::kAll, engine::TriggerQuery::Ignore));
    EXPECT_EQ(hit.GetGameObject(), wall);
}

TEST_F(CastsTest, RaycastDistanceLimitAndSwitchedOffColliders) {
    GameObject* wall = Object("Wall", {0, 0, 5});
    engine::BoxCollider* box = Box(wall, {2, 2, 1});
    engine::RaycastHit hit;
    // The direction has length 2, yet the distance comes back as 4.5 and not 2.25: it is measured
    // in world units, whatever the length of the direction.
    ASSERT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 2}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-4f);
    // The face is 4.5 away, beyond the limit of 4. A direction of zero length finds nothing
    // either.
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit, 4.0f));
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 0}, hit));
    // Switching the collider off and on again shows in the very next query, with no step in
    // between.
    box->SetEnabled(false);
    EXPECT_FALSE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit));
    box->SetEnabled(true);
    EXPECT_TRUE(physics->Raycast({0, 0, 0}, {0, 0, 1}, hit));
}

// A static collider goes where its node goes, whichever node above it the game moves, and
// stays put while nothing moves.
TEST_F(CastsTest, StaticColliderFollowsItsNodeAndEveryNodeAbove) {
    GameObject* base = Object("Base", {0, 0, 0});
    GameObject* arm = Object("Arm", {0, 0, 5}, base);
    GameObject* wall = Object("Wall", {0, 0, 5}, arm);
    Box(wall, {2, 2, 1});
    // The ray starts at z = -20, in front of every place the wall is moved to, and meets the face
    // half a metre before the wall's centre.
    const auto wallAt = [&](float z) {
        SCOPED_TRACE(z);
        engine::RaycastHit hit;
        ASSERT_TRUE(physics->Raycast({0, 0, -20}, {0, 0, 1}, hit));
        EXPECT_EQ(hit.GetGameObject(), wall);
        EXPECT_NEAR(hit.point.z, z - 0.5f, 1e-4f);
    };
    Step();
    wallAt(5);
    Step(3);
    wallAt(5);
    // Only the base moves, by 2, and the wall two levels below it goes from 5 to 7.
    base->GetNode().SetLocalPosition({0, 0, 2});
    Step();
    wallAt(7);
    // The arm is now at 2 - 1 = 1 in the world, and the wall has no offset from it.
    arm->GetNode().SetLocalPosition({0, 0, -1});
    Step();
    wallAt(1);
    // The world position is kept, so the wall stays at z = 1 and its offset from the base at z = 2
    // becomes -1. The half turn below makes that +1.
    wall->GetNode().SetParent(&base->GetNode(), true);
    Step();
    wallAt(1);
    base->GetNode().SetLocalEulerAngles({0, 180, 0});
    Step();
    wallAt(3);  // turned about the base at z = 2: from 1 m before it to 1 m behind
}

TEST_F(CastsTest, OverlapSphereListsEachTouchedColliderOnce) {
    GameObject* a = Object("A", {0, 0, 0});
    Box(a, {1, 1, 1});
    GameObject* b = Object("B", {1.2f, 0, 0});
    Sphere(b, 0.5f);
    GameObject* c = Object("C", {5, 0, 0});
    Box(c, {1, 1, 1});
    // Two parts of one body: each is listed.
    GameObject* body = Object("Body", {0, 0, 1.0f});
    Body(body, true);
    Capsule(body, 0.3f, 1.0f);
    Box(Object("Arm", {0.6f, 0, 0.95f}, body), {0.2f, 0.2f, 0.2f});

    std::vector<engine::Collider*> found;
    // A is 0.1 from the centre. B's centre is 0.72 away, within 0.6 + 0.5. The capsule's axis is
    // 0.85 away, within 0.6 + 0.3, and the arm's near face is 0.45 away. C is 3.9 away and stays
    // out.
    EXPECT_EQ(physics->OverlapSphere({0.6f, 0, 0.4f}, 0.6f, found), 4);
    std::vector<std::string> names;
    for (engine::Collider* x : found) names.push_back(x->GetGameObject().Name());
    // Sorted, so that the test does not depend on the order in which the query lists colliders.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "Arm", "B", "Body"}));
    found.clear();
    EXPECT_EQ(physics->OverlapSphere({0.6f, 0, 0.4f}, 0.6f, found, engine::Layers::Mask(3)), 0);
}

// Pointer notices heard by an object.
class Clickable final : public engine::Behaviour, public engine::PointerTarget {
  public:
    static const engine::TypeInfo& StaticType() {
        return engine::DefineType<Clickable>("TestClickable");
    }
    // One letter for each notice, so a single string shows both their number and their order.
    void OnPointerDown() override { log += "D"; }
    void OnPointerDrag() override { log += "d"; }
    void OnPointerUp() override { log += "U"; }
    std::string log;
};

TEST_F(CastsTest, PressOnAColliderIsFollowedToItsRelease) {
    // A camera looking along +z: a screen pixel (x, y) is the world point (x/100, y/100).
    physics->SetPointerRaySource([](glm::vec2 p, glm::vec3& origin, glm::vec3& direction) {
        origin = {p.x / 100.0f, p.y / 100.0f, -10.0f};
        direction = {0, 0, 1};
        return true;
    });
    GameObject* button = Object("Button", {1, 1, 0});
    Box(button, {1, 1, 1});
    auto* clicks = button->AddComponent<Clickable>();
    GameObject* other = Object("Other", {4, 1, 0});
    Box(other, {1, 1, 1});
    auto* otherClicks = other->AddComponent<Clickable>();

    engine::ScriptedPointer& pointer = host.Pointer();
    // The script is laid out from the next frame on; its last entry is at f + 9, within the 12
    // steps run below.
    const long long f = host.Frame() + 1;
    pointer
        .At(f, true, {100, 100})       // press on the button
        .At(f + 1, true, {150, 100})   // drag
        .At(f + 2, true, {400, 100})   // dragged over the other object
        .At(f + 3, false, {400, 100})  // released there
        .At(f + 5, true, {250, 250})   // a press on nothing
        .At(f + 6, false, {250, 250})
        .At(f + 8, true, {400, 100})  // a press on the other one
        .At(f + 9, false, {400, 100});
    Step(12);
    // The target is chosen at the press and kept until the release: the second drag and the
    // release happen over the other object but still go to the button.
    EXPECT_EQ(clicks->log, "DddU");
    // Being dragged over gave it nothing. These two letters come from its own press at f + 8, and
    // there is no drag because the pointer did not move.
    EXPECT_EQ(otherClicks->log, "DU");
}

TEST_F(CastsTest, PressTargetDestroyedWhileHeldHearsNothingMore) {
    physics->SetPointerRaySource([](glm::vec2 p, glm::vec3& origin, glm::vec3& direction) {
        origin = {p.x / 100.0f, p.y / 100.0f, -10.0f};
        direction = {0, 0, 1};
        return true;
    });
    GameObject* button = Object("Button", {1, 1, 0});
    Box(button, {1, 1, 1});
    button->AddComponent<Clickable>();
    const long long f = host.Frame() + 1;
    host.Pointer().At(f, true, {100, 100}).At(f + 4, false, {100, 100});
    // The button is still held here, since the release is scripted for f + 4.
    Step(2);
    ASSERT_EQ(physics->Pointer().Target(), button);
    engine::Destroy(button);
    // These steps run past the scripted release, which now has no object to go to.
    Step(5);
    EXPECT_EQ(physics->Pointer().Target(), nullptr);
}

}  // namespace
}  // namespace physics_test
