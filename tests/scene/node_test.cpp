// Node math: poses through a parent chain, re-parenting, and Euler angles (degrees, applied
// z, then x, then y), checked against values worked out by hand.
#include <gtest/gtest.h>

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "scene/fixture.h"
#include "scene/node.h"

namespace scenetest {
namespace {

using engine::EulerToQuat;
using engine::Node;
using engine::QuatToEuler;

constexpr float kTol = 1e-4f;

void ExpectNear(const glm::vec3& got, const glm::vec3& want, float tol = kTol) {
    EXPECT_NEAR(got.x, want.x, tol) << "x";
    EXPECT_NEAR(got.y, want.y, tol) << "y";
    EXPECT_NEAR(got.z, want.z, tol) << "z";
}

// Two rotations agree when they turn the axes alike (q and -q are the same rotation).
void ExpectSameRotation(const glm::quat& got, const glm::quat& want, float tol = kTol) {
    for (const glm::vec3 axis : {glm::vec3(1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)})
        ExpectNear(got * axis, want * axis, tol);
}

// Top at (1, 2, 3) turned 90 degrees about y, scale 2; Arm at local (1, 0, 0) turned 90
// degrees about x, scale (1, 3, 1); Hand at local (0, 1, 0).
class NodeTest : public SceneTest {
  protected:
    NodeTest() {
        top.SetLocalPosition({1, 2, 3});
        top.SetLocalEulerAngles({0, 90, 0});
        top.SetLocalScale(glm::vec3(2));
        arm.SetParent(&top, false);
        arm.SetLocalPosition({1, 0, 0});
        arm.SetLocalEulerAngles({90, 0, 0});
        arm.SetLocalScale({1, 3, 1});
        hand.SetParent(&arm, false);
        hand.SetLocalPosition({0, 1, 0});
    }
    Node& top = Make("Top")->GetNode();
    Node& arm = Make("Arm")->GetNode();
    Node& hand = Make("Hand")->GetNode();
};

TEST_F(NodeTest, WorldPoseComposesThroughTheParentChain) {
    // Arm: (1,2,3) + Ry90 * (2 * (1,0,0)) = (1,2,3) + (0,0,-2).
    ExpectNear(arm.Position(), {1, 2, 1});
    // Hand: Arm's local (1,0,0) + Rx90 * (0,3,0) = (1,0,3); then (1,2,3) + Ry90 * (2,0,6).
    ExpectNear(hand.Position(), {7, 2, 1});
    ExpectNear(arm.LossyScale(), {2, 6, 2});
    ExpectNear(hand.LossyScale(), {2, 6, 2});
    // Ry90 * Rx90: +x goes to -z, +y to +x, +z to -y.
    ExpectNear(hand.Right(), {0, 0, -1});
    ExpectNear(hand.Up(), {1, 0, 0});
    ExpectNear(hand.Forward(), {0, -1, 0});
    ExpectSameRotation(hand.Rotation(), EulerToQuat({0, 90, 0}) * EulerToQuat({90, 0, 0}));

    ExpectNear(hand.TransformPoint({0, 0, 0}), hand.Position());
    ExpectNear(hand.InverseTransformPoint(hand.TransformPoint({0.5f, -2, 4})), {0.5f, -2, 4});
    ExpectNear(hand.TransformDirection({0, 0, 1}), hand.Forward());  // no scale
    ExpectNear(hand.InverseTransformDirection({0, -1, 0}), {0, 0, 1});
}

TEST_F(NodeTest, SettingTheWorldPoseSolvesForTheLocalOne) {
    hand.SetPosition({0, 0, 0});
    ExpectNear(hand.Position(), {0, 0, 0});
    // In Arm's space: S(2,6,2)^-1 * (Ry90 Rx90)^-1 * ((0,0,0) - (1,2,1)) = S^-1 * (1,-1,2).
    ExpectNear(hand.LocalPosition(), {0.5f, -1.0f / 6.0f, 1.0f});

    hand.SetEulerAngles({10, 20, 30});
    ExpectNear(hand.EulerAngles(), {10, 20, 30}, 1e-3f);
    ExpectSameRotation(arm.Rotation() * hand.LocalRotation(), EulerToQuat({10, 20, 30}));

    hand.Translate({1, 0, 0});
    ExpectNear(hand.Position(), {1, 0, 0});
}

TEST_F(NodeTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    const glm::vec3 position = arm.Position();
    const glm::quat rotation = arm.Rotation();

    ASSERT_TRUE(arm.SetParent(nullptr, true));
    ExpectNear(arm.Position(), position);
    ExpectSameRotation(arm.Rotation(), rotation);
    ExpectNear(arm.LocalScale(), {2, 6, 2});
    ExpectNear(hand.Position(), {7, 2, 1});  // the subtree comes along unchanged

    ASSERT_TRUE(arm.SetParent(&top, true));
    ExpectNear(arm.LocalPosition(), {1, 0, 0});
    ExpectSameRotation(arm.LocalRotation(), EulerToQuat({90, 0, 0}));
    ExpectNear(arm.LocalScale(), {1, 3, 1});

    ASSERT_TRUE(arm.SetParent(nullptr, false));
    ExpectNear(arm.Position(), {1, 0, 0});
    ExpectNear(arm.LossyScale(), {1, 3, 1});
    EXPECT_EQ(top.ChildCount(), 0);
}

// Every way of moving a node counts as a change of its world pose and of those below it,
// and of nothing above or beside it; reading a pose changes nothing.
TEST_F(NodeTest, ChangeTrackingSeesEveryMoveFromTheNodeUp) {
    Node& other = Make("Other")->GetNode();
    struct Move {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Move> moves = {
        {"local position", [&] { arm.SetLocalPosition({0, 1, 0}); }},
        {"local rotation", [&] { arm.SetLocalRotation(EulerToQuat({0, 0, 10})); }},
        {"local euler angles", [&] { arm.SetLocalEulerAngles({0, 0, 20}); }},
        {"local scale", [&] { arm.SetLocalScale({1, 1, 1}); }},
        {"world position", [&] { arm.SetPosition({5, 5, 5}); }},
        {"world rotation", [&] { arm.SetRotation(EulerToQuat({0, 30, 0})); }},
        {"look at", [&] { arm.LookAt({0, 0, 9}); }},
        {"new parent", [&] { arm.SetParent(&other, true); }},
        {"back under top", [&] { arm.SetParent(&top, false); }},
    };
    // The world matrix worked out afresh from the local ones, root first.
    const std::function<glm::mat4(const Node&)> fresh = [&fresh](const Node& n) {
        return n.Parent() ? fresh(*n.Parent()) * n.LocalMatrix() : n.LocalMatrix();
    };
    for (const Move& m : moves) {
        const std::uint64_t before = Node::ChangeClock();
        (void)hand.Position();
        (void)arm.Rotation();
        EXPECT_FALSE(hand.ChangedSince(before)) << m.what;
        m.apply();
        EXPECT_TRUE(arm.ChangedSince(before)) << m.what;
        EXPECT_TRUE(hand.ChangedSince(before)) << m.what << " (the child)";
        EXPECT_FALSE(top.ChangedSince(before)) << m.what << " (the parent)";
        // A world pose asked for before the move is not handed out after it.
        EXPECT_TRUE(hand.LocalToWorld() == fresh(hand)) << m.what;
        EXPECT_TRUE(arm.LocalToWorld() == fresh(arm)) << m.what;
    }
    const std::uint64_t before = Node::ChangeClock();
    other.SetLocalPosition({3, 3, 3});
    EXPECT_FALSE(hand.ChangedSince(before));
    top.SetLocalScale({1, 1, 1});
    EXPECT_TRUE(hand.ChangedSince(before));
}

TEST(Euler, AnglesApplyZThenXThenY) {
    // (90, 90, 90): z turns +x to +y, x turns +y to +z, y turns +z to +x.
    const glm::quat q = EulerToQuat({90, 90, 90});
    ExpectNear(q * glm::vec3(1, 0, 0), {1, 0, 0});
    ExpectNear(q * glm::vec3(0, 1, 0), {0, 0, 1});  // +y: z to -x, x keeps it, y to +z
    ExpectNear(EulerToQuat({0, 90, 0}) * glm::vec3(1, 0, 0), {0, 0, -1});
    ExpectNear(EulerToQuat({90, 0, 0}) * glm::vec3(0, 1, 0), {0, 0, 1});
    ExpectNear(EulerToQuat({0, 0, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
}

TEST(Euler, RoundTripsThroughARotation) {
    struct Case {
        glm::vec3 in, out;
    };
    const Case cases[] = {
        {{30, 45, 60}, {30, 45, 60}},      {{0, 0, 0}, {0, 0, 0}},
        {{10, 200, 350}, {10, 200, 350}},  {{300, 120, 15}, {300, 120, 15}},
        {{-30, 400, -90}, {330, 40, 270}},  // wrapped into [0, 360)
        {{120, 0, 0}, {60, 180, 180}},      // x past 90 has a twin with x in [-90, 90]
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << ", " << c.in.y << ", " << c.in.z);
        ExpectNear(QuatToEuler(EulerToQuat(c.in)), c.out, 1e-3f);
    }
    // Looking straight up or down the angles are not unique; the rotation still is.
    ExpectNear(QuatToEuler(EulerToQuat({90, 0, 0})), {90, 0, 0}, 1e-3f);
    for (const glm::vec3 in : {glm::vec3(90, 30, 20), glm::vec3(270, 10, 50)}) {
        const glm::vec3 out = QuatToEuler(EulerToQuat(in));
        ExpectSameRotation(EulerToQuat(out), EulerToQuat(in), 1e-5f);
        EXPECT_NEAR(out.z, 0, 1e-3f);
    }
    // Close to straight up the angles are unique again, and must come back as they were.
    for (const glm::vec3 in : {glm::vec3(89.9f, 30, 20), glm::vec3(270.25f, 217.5f, 180)}) {
        const glm::vec3 out = QuatToEuler(EulerToQuat(in));
        EXPECT_NEAR(out.x, in.x, 1e-3f);
        ExpectSameRotation(EulerToQuat(out), EulerToQuat(in), 1e-5f);
    }
}

TEST_F(SceneTest, LookAtTurnsForwardTowardsThePoint) {
    Node& n = Make("Eye")->GetNode();
    n.SetPosition({1, 0, 0});
    n.LookAt({4, 0, 0});
    ExpectNear(n.Forward(), {1, 0, 0});
    ExpectNear(n.Up(), {0, 1, 0});
    n.LookAt({1, 5, 0});  // straight up: any up will do, but forward must hold
    ExpectNear(n.Forward(), {0, 1, 0});
}

}  // namespace
}  // namespace scenetest
