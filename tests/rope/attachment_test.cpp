// Rope ends: following nodes, pulling dynamic bodies, moving with a re-parented end
// collider, letting go when the end collider is gone; rope bodies that the ropes may or may
// not move, at the ends and along the rope.
#include <gtest/gtest.h>

#include "rope/rope_body.h"
#include "rope_fixture.h"
#include "scene/world.h"

namespace rope_test {
namespace {

using engine::GameObject;
using AttachmentTest = RopeTest;

// A ground whose top face is at y = 0.
void Ground(RopeTest& t) {
    (void)t;
    GameObject* g = GameObject::Create("Ground");
    // The box is 1 m high and placed by its centre, so half a metre down puts its top face at 0.
    g->GetNode().SetPosition({0, -0.5f, 0});
    g->AddComponent<engine::BoxCollider>()->SetSize({40, 1, 40});
}

TEST_F(AttachmentTest, EndFollowsANodeWithoutABodyOrOnAKinematicOne) {
    for (bool kinematic : {false, true}) {
        SCOPED_TRACE(kinematic ? "kinematic body" : "no body");
        GameObject* carrier = GameObject::Create("Carrier");
        carrier->GetNode().SetPosition({0, 5, 0});
        if (kinematic) {
            carrier->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
            carrier->AddComponent<engine::RigidBody>()->SetKinematic(true);
        }
        engine::RopeCollider* end = Anchor("End", {0, 5, 0}, carrier);
        engine::RopeActor* rope = Rope(Anchor("Fixed", {-2, 5, 0}), end);
        for (int f = 0; f < 60; ++f) {
            // Round a circle at 3 m/s.
            const float a = f * 3.0f / 60.0f;
            // A circle of radius 1 about (0, 6), so 3 radians a second is 3 m/s. At frame 0 it
            // gives (0, 5), where the carrier already stands, so the motion starts without a jump.
            const glm::vec3 at(std::sin(a), 5.0f + 1.0f - std::cos(a), 0.0f);
            carrier->GetNode().SetPosition(at);
            Step();
            ASSERT_LT(glm::distance(rope->Positions().back(), at), 1e-4f) << "frame " << f;
            // The rope's pull must not shift the carrier: its node has to stay where this loop put
            // it.
            ASSERT_LT(glm::distance(carrier->GetNode().Position(), at), 1e-5f) << "not pushed";
        }
        // Both rounds share one fixture, so the first rope and carrier are cleared away before the
        // second pair is made.
        engine::Destroy(&rope->GetGameObject());
        engine::Destroy(carrier);
        Step();
    }
}

TEST_F(AttachmentTest, ShorteningARopeBetweenTwoBodiesBringsThemTogether) {
    Ground(*this);
    engine::RigidBody* a = Ball("A", {-2, 0.2f, 0}, 5.0f, 0.2f);
    engine::RigidBody* b = Ball("B", {2, 0.2f, 0}, 5.0f, 0.2f);
    engine::RopeBlueprint bp;
    // The balls start 4 m apart, so the rope begins half a metre slack and pulls on neither.
    bp.restLength = 4.5f;
    engine::RopeActor* rope = Rope(Anchor("PinA", {-2, 0.2f, 0}, &a->GetGameObject()),
                                   Anchor("PinB", {2, 0.2f, 0}, &b->GetGameObject()), bp);
    engine::RopeCursor* cursor = Cursor(rope);
    cursor->SetSourcePosition(1.0f);
    Step(30);
    for (int f = 1; f <= 60; ++f) {
        // A steady ramp and not one jump: frame 30 asks for 2.5 m and frame 60 for 0.5 m, about 7
        // cm less each frame.
        cursor->ChangeLength(4.5f + (0.5f - 4.5f) * f / 60.0f);
        Step();
    }
    Step(120);
    const glm::vec3 pa = a->GetNode().Position(), pb = b->GetNode().Position();
    // The rope is pinned at the balls' centres and ends 0.5 m long, so this leaves 0.1 m of
    // margin. Two radii of 0.2 m let the centres come as near as 0.4 m, so contact does not keep
    // the rope from its length.
    EXPECT_LT(glm::distance(pa, pb), 0.6f);
    // Equal bodies meet halfway.
    EXPECT_NEAR(pa.x + pb.x, 0.0f, 0.2f);
    EXPECT_LT(Stretch(*rope), 0.05f);
}

TEST_F(AttachmentTest, ReparentingTheEndColliderTakesTheEndAlong) {
    Ground(*this);
    engine::RigidBody* ball = Ball("Ball", {3, 0.3f, 0}, 5.0f, 0.3f);
    engine::RopeCollider* end = Anchor("End", {0, 2, 0});
    engine::RopeBlueprint bp;
    // Only 1 m separates post and end, so the rope hangs slack, and the ball is not joined to it
    // yet.
    bp.restLength = 3.5f;
    engine::RopeActor* rope = Rope(Anchor("Post", {-1, 2, 0}), end, bp);
    Step(30);
    EXPECT_NEAR(ball->GetNode().Position().x, 3.0f, 1e-3f) << "nothing pulls it yet";

    // As the game does on arrival: the end reaches the ball and becomes its child.
    end->GetNode().SetPosition(ball->GetNode().Position() + glm::vec3(-0.3f, 0, 0));
    // The end was placed 0.3 m left of the ball's centre, one radius, so it is fixed to the
    // surface facing the post. Position comes first and parenting second, so the end joins the
    // ball at the place just given.
    end->GetNode().SetParent(&ball->GetNode(), true);
    Cursor(rope)->ChangeLength(1.0f);
    Step(240);
    const glm::vec3 p = ball->GetNode().Position();
    EXPECT_LT(p.x, 0.5f) << "dragged toward the post";
    // The rope's last particle must still sit on the collider after the change of parent, now
    // carried by the ball.
    EXPECT_LT(glm::distance(rope->Positions().back(), end->GetNode().Position()), 0.01f);
    // The rope is 1 m long, with 5 cm allowed for stretch. The post stands 2 m up, so meeting this
    // also means that the ball was lifted off the ground.
    EXPECT_LT(glm::distance(end->GetNode().Position(), glm::vec3(-1, 2, 0)), 1.05f);
}

TEST_F(AttachmentTest, RopeBodyThatIsKinematicForParticlesIsNotPulledUntilReleased) {
    Ground(*this);
    engine::RigidBody* prop = Ball("Prop", {3, 0.3f, 0}, 2.0f, 0.3f);
    auto* ropeBody = prop->GetGameObject().AddComponent<engine::RopeBody>();
    // A fresh RopeBody starts out kinematic for particles; the first half of the test relies on
    // that default.
    EXPECT_TRUE(ropeBody->KinematicForParticles());
    engine::RopeBlueprint bp;
    bp.restLength = 4.0f;
    engine::RopeActor* rope =
        Rope(Anchor("Post", {-1, 1, 0}), Anchor("Pin", {3, 0.3f, 0}, &prop->GetGameObject()), bp);
    // The ends are about 4.06 m apart and neither can give way, so a rest length of 2 m has to
    // show up as stretch.
    Cursor(rope)->ChangeLength(2.0f);
    Step(120);
    EXPECT_NEAR(prop->GetNode().Position().x, 3.0f, 0.01f) << "the rope follows it";
    EXPECT_NEAR(rope->Length(), glm::distance(glm::vec3(-1, 1, 0), prop->GetNode().Position()),
                0.05f)
        << "stretched straight between two ends it cannot move";

    // Changed on the live component, with the rope left attached: the switch must take effect
    // without building the rope again.
    ropeBody->SetKinematicForParticles(false);
    Step(180);
    // With 2 m of rope and the post 0.7 m above the prop's centre, a prop on the ground can be at
    // most about 1.87 m to the side, so x comes to 0.87 or less.
    EXPECT_LT(prop->GetNode().Position().x, 1.0f) << "pulled in once released";
    EXPECT_LT(Stretch(*rope), 0.02f);
}

TEST_F(AttachmentTest, RopeSweptIntoABlockPushesItUnlessItIsKinematicForParticles) {
    // Without gravity the block floats at its start, so any movement comes from the rope.
    SetGravity({0, 0, 0});
    for (bool kinematicForParticles : {false, true}) {
        SCOPED_TRACE(kinematicForParticles ? "kinematic for particles" : "free");
        // A block wider along z than the rope could slide round.
        GameObject* block = GameObject::Create("Block");
        block->GetNode().SetPosition({0, 5, 0});
        block->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.4f, 2.0f});
        engine::RigidBody* ball = block->AddComponent<engine::RigidBody>();
        ball->SetMass(0.5f);
        ball->SetUseGravity(false);
        if (kinematicForParticles) ball->GetGameObject().AddComponent<engine::RopeBody>();
        engine::RopeCollider* top = Anchor("Top", {-1, 6, 0});
        engine::RopeCollider* bottom = Anchor("Bottom", {-1, 4, 0});
        engine::RopeBlueprint bp;
        // Half a metre more than the gap between the ends. Round the block's left side the path is
        // about 2.29 m once the ends are at x = 0.3, so the rope can wrap without being pulled
        // tight.
        bp.restLength = 2.5f;
        engine::RopeActor* rope = Rope(top, bottom, bp);
        for (int f = 0; f < 60; ++f) {
            // At 2 m/s to just past the block: the rope is long enough to wrap round it.
            const float x = std::min(-1.0f + 2.0f * f / 60.0f, 0.3f);
            top->GetNode().SetPosition({x, 6, 0});
            bottom->GetNode().SetPosition({x, 4, 0});
            Step();
        }
        const float x = ball->GetNode().Position().x;
        if (kinematicForParticles) {
            EXPECT_NEAR(x, 0.0f, 1e-4f);
            // The rope wrapped round it instead.
            float leftmost = 1e9f;
            // Only particles near the block's mid-height count, where its left face is at x =
            // -0.2. If none were there, the starting value of 1e9 would fail the check.
            for (const glm::vec3& p : rope->Positions())
                if (std::abs(p.y - 5.0f) < 0.1f) leftmost = std::min(leftmost, p.x);
            EXPECT_LT(leftmost, -0.2f);
        } else {
            EXPECT_GT(x, 0.3f) << "pushed along";
            EXPECT_GT(ball->Velocity().x, 0.1f);
        }
        // The next round builds its block and anchors in the same places, so everything from this
        // one has to go first.
        engine::Destroy(&rope->GetGameObject());
        engine::Destroy(&ball->GetGameObject());
        engine::Destroy(&top->GetGameObject());
        engine::Destroy(&bottom->GetGameObject());
        Step();
    }
}

TEST_F(AttachmentTest, EndLetsGoWhenItsColliderIsDestroyed) {
    engine::RopeCollider* held = Anchor("Held", {1, 5, 0});
    engine::RopeBlueprint bp;
    bp.damping = 3.0f;  // comes to rest within the test
    engine::RopeActor* rope = Rope(Anchor("Top", {-1, 5, 0}), held, bp);
    Step(30);
    // Only the collider's object is destroyed; the rope lives on and has to notice that its end is
    // gone.
    engine::Destroy(&held->GetGameObject());
    Step(180);
    const glm::vec3 top(-1, 5, 0);
    const glm::vec3 end = rope->Positions().back();
    EXPECT_NEAR(end.x, top.x, 0.05f) << "hangs straight down";
    // A free end at rest hangs one rest length below the end that still holds.
    EXPECT_NEAR(end.y, top.y - rope->RestLength(), 0.05f);
    // The rope's own reference to the collider must report it gone, not merely stop pulling on it.
    EXPECT_FALSE(rope->SecondEnd().IsAlive());
}

}  // namespace
}  // namespace rope_test
