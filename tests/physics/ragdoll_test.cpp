// Ragdolls built from the thirteen bones: they hold together, come to rest, and follow the
// animation while kinematic.
#include <gtest/gtest.h>

#include <cmath>

#include "base/log.h"
#include "physics/debug_view.h"
#include "physics/joint.h"
#include "physics/ragdoll.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::GameObject;

class RagdollTest : public PhysicsTest {
  protected:
    // The offset is relative to the parent, so bones must be made from the root outward and each
    // height adds up along the chain.
    GameObject* Bone(const char* name, GameObject* parent, const glm::vec3& local) {
        GameObject* o = engine::GameObject::Create(name);
        o->GetNode().SetParent(&parent->GetNode(), false);
        o->GetNode().SetLocalPosition(local);
        return o;
    }
    // A character in T-pose standing with its feet at `feetHeight`, with the bone names of
    // the game's models and a few bones the ragdoll does not use.
    GameObject* Character(const glm::vec3& at) {
        // With the root at y = 0 the pelvis is at 1.0, the thighs at 0.95, the shins at 0.50 and
        // the foot bones at 0.08.
        GameObject* root = Object("Character", at);
        GameObject* spine = Bone("spine", root, {0, 1.0f, 0});
        for (const char* side : {"L", "R"}) {
            const float x = side[0] == 'L' ? -0.1f : 0.1f;
            GameObject* thigh = Bone((std::string("thigh.") + side).c_str(), spine, {x, -0.05f, 0});
            GameObject* shin = Bone((std::string("shin.") + side).c_str(), thigh, {0, -0.45f, 0});
            Bone((std::string("foot.") + side).c_str(), shin, {0, -0.42f, 0.05f});
        }
        GameObject* spine1 = Bone("spine.001", spine, {0, 0.15f, 0});
        GameObject* chest = Bone("spine.003", spine1, {0, 0.2f, 0});
        for (const char* side : {"L", "R"}) {
            // Here x is only a sign that mirrors the arm: the left shoulder lands at -0.18, the
            // elbow at -0.46 and the hand at -0.71.
            const float x = side[0] == 'L' ? -1.0f : 1.0f;
            GameObject* upper =
                Bone((std::string("upper_arm.") + side).c_str(), chest, {0.18f * x, 0.15f, 0});
            GameObject* fore =
                Bone((std::string("forearm.") + side).c_str(), upper, {0.28f * x, 0, 0});
            Bone((std::string("hand.") + side).c_str(), fore, {0.25f * x, 0, 0});
        }
        Bone("spine.006", chest, {0, 0.25f, 0});
        return root;
    }
    // Distance in world space between the points where the two sides of a joint should meet; zero
    // means the joint holds exactly.
    static float JointGap(engine::Joint& j) {
        return glm::length(j.WorldAnchor() - j.ConnectedWorldAnchor());
    }
};

TEST_F(RagdollTest, FindsTheThirteenBonesByName) {
    GameObject* root = Character({0, 0, 0});
    engine::RagdollBones bones;
    ASSERT_TRUE(engine::FindRagdollBones(root->GetNode(), bones));
    for (int i = 0; i < engine::kRagdollBoneCount; ++i) {
        const auto bone = static_cast<engine::RagdollBone>(i);
        ASSERT_NE(bones.Get(bone), nullptr);
        EXPECT_EQ(bones.Get(bone)->Owner().Name(), engine::RagdollBoneName(bone));
    }
    engine::LogCapture log;
    // This skeleton has a spine and nothing else, so the search must fail and the log must name a
    // bone that is absent.
    GameObject* headless = Object("Broken", {0, 0, 0});
    Bone("spine", headless, {0, 1, 0});
    EXPECT_FALSE(engine::FindRagdollBones(headless->GetNode(), bones));
    EXPECT_TRUE(log.Contains("thigh.L"));
}

TEST_F(RagdollTest, DroppedRagdollHoldsTogetherAndComesToRest) {
    Ground();
    GameObject* root = Character({0, 2.0f, 0});  // feet 2 m above the ground
    engine::RagdollBones bones;
    ASSERT_TRUE(engine::FindRagdollBones(root->GetNode(), bones));
    const std::vector<engine::Handle<engine::RigidBody>> bodies = engine::BuildRagdoll(bones);
    ASSERT_EQ(bodies.size(), 11u);
    std::vector<engine::Joint*> joints = host.GetWorld().FindObjectsOfType<engine::Joint>();
    // Ten joints are one fewer than the eleven bodies, just enough to link them all into a single
    // tree.
    ASSERT_EQ(joints.size(), 10u);
    Step();
    EXPECT_EQ(engine::ListJoints(*physics).size(), 10u);
    // The ragdoll starts out kinematic, so the first step leaves it posed; the fall begins only
    // once the loop below releases the bodies.
    for (const auto& b : bodies) EXPECT_TRUE(b->IsKinematic());

    for (const auto& b : bodies) b->SetKinematic(false);  // the character goes limp
    float worstGap = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {
        Step();
        for (engine::Joint* j : joints) {
            const float gap = JointGap(*j);
            // This check has to come before the maximum: std::max(worstGap, NaN) compares false
            // and returns worstGap, so a broken joint would otherwise pass unnoticed.
            ASSERT_FALSE(std::isnan(gap)) << "frame " << frame;
            worstGap = std::max(worstGap, gap);
        }
    }
    // The limit applies to the worst gap of any joint in any of the 300 frames, so a joint that
    // opens on impact and closes again still fails.
    EXPECT_LT(worstGap, 0.04f) << "a joint came apart";
    for (const auto& b : bodies) {
        SCOPED_TRACE(b->GetGameObject().Name());
        const glm::vec3 p = b->GetNode().Position();
        EXPECT_FALSE(std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z));
        EXPECT_GT(p.y, -0.05f) << "fell through the ground";
        // Standing on the ground, the pelvis would be at 1.0 and the chest bone at 1.35, so a body
        // still upright breaks this limit.
        EXPECT_LT(p.y, 0.6f) << "not lying down";
        EXPECT_LT(glm::length(b->Velocity()), 0.05f);
        EXPECT_LT(glm::length(b->AngularVelocity()), 0.2f);
    }
}

TEST_F(RagdollTest, KinematicRagdollFollowsTheAnimatedBones) {
    Ground();
    GameObject* root = Character({0, 0, 0});
    engine::RagdollBones bones;
    ASSERT_TRUE(engine::FindRagdollBones(root->GetNode(), bones));
    const auto bodies = engine::BuildRagdoll(bones);
    ASSERT_FALSE(bodies.empty());
    Step();
    engine::RaycastHit before, after;
    // The ray runs along +z at chest height, 0.1 above the chest bone's origin; the name check
    // makes sure that it meets the chest and not some other part.
    ASSERT_TRUE(physics->Raycast({0, 1.45f, -3}, {0, 0, 1}, before));
    ASSERT_EQ(before.GetGameObject()->Name(), "spine.003");
    // The animation walks the character 1 m along z and lowers the left arm.
    for (int i = 1; i <= 30; ++i) {
        root->GetNode().SetPosition({0, 0, i / 30.0f});
        // The angle grows by 3 degrees a frame to 90 at i = 30. The left arm points along -x, and
        // a quarter turn about +z takes that to -y, straight down.
        bones.Get(engine::RagdollBone::LeftArm)
            ->SetLocalRotation(glm::angleAxis(glm::radians(3.0f * i), glm::vec3(0, 0, 1)));
        // Stepping after each small move lets the kinematic bodies follow the pose frame by frame,
        // as they would in a running animation.
        Step();
    }
    ASSERT_TRUE(physics->Raycast({0, 1.45f, -3}, {0, 0, 1}, after));
    // Both rays start from the same fixed point, so the hit moves by exactly the distance walked,
    // 1 m.
    EXPECT_NEAR(after.point.z - before.point.z, 1.0f, 1e-3f);
    // The upper arm now hangs down from the shoulder.
    std::vector<engine::Collider*> found;
    // The shoulder is at (-0.18, 1.5, 1) after the walk, so this small sphere sits 0.2 below it.
    // An arm still held out sideways would be out of its reach, and the count of one also rules
    // out overlap with a neighbouring part.
    physics->OverlapSphere({-0.19f, 1.3f, 1.0f}, 0.02f, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetGameObject().Name(), "upper_arm.L");
    // Nothing fell: the bones are where the animation put them.
    EXPECT_NEAR(bones.Get(engine::RagdollBone::Pelvis)->Position().y, 1.0f, 1e-4f);
}

TEST_F(RagdollTest, RefusesIncompleteBones) {
    engine::LogCapture log;
    engine::RagdollBones bones;
    // No bone has been filled in, so the build must return an empty list and log exactly one
    // error, not one for each absent bone.
    EXPECT_TRUE(engine::BuildRagdoll(bones).empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace
}  // namespace physics_test
