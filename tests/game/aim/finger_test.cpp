// The finger in its playground scene: it follows the pointer over the table, pushes only
// while it moves sideways, tells which way it went, and leaves presses on controls alone.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "base/log.h"
#include "camera/camera.h"
#include "game/aim/finger.h"
#include "game/objects/animation_to_ragdoll.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "scene/world.h"
#include "ui/canvas.h"
#include "ui/image.h"
#include "ui/ui_rect.h"

namespace fingertest {
namespace {

using game::Finger;

class FingerTest : public ::testing::Test {
  protected:
    FingerTest() {
        EXPECT_TRUE(host.LoadScene("Scenes/Finger"));
        host.Step(30);  // the props settle on the table
        finger = Finger::Instance();
        EXPECT_TRUE(finger);
        if (!finger) return;
        finger->MouseDown.Add([this] { ++downs; });
        finger->MouseUp.Add([this] { ++ups; });
        plane = host.GetWorld().Find("DragPlane");
    }
    /// The screen point over the drag plane at (x, z), pixels.
    glm::vec2 Screen(float x, float z) const {
        const glm::vec3 s =
            engine::Camera::Main()->WorldToScreenPoint({x, plane->GetNode().Position().y, z});
        return {s.x, s.y};
    }
    /// A press at `from`, a straight drag to `to` over `frames` frames, `hold` frames more at
    /// `to`, then the release; runs all of it.
    void Drag(glm::vec2 from, glm::vec2 to, int frames, int hold = 10) {
        const long long f = host.Frame() + 1;
        for (int i = 0; i <= frames; ++i)
            host.Pointer().At(f + i, true, from + (to - from) * (static_cast<float>(i) / frames));
        host.Pointer().At(f + frames + hold, false, to);
        host.Step(frames + hold + 1);
    }
    /// The body of the placed prop `nth` of that name ("Crate", "Ball").
    engine::RigidBody* Prop(const std::string& name, int nth = 0) {
        for (engine::Node* n : host.GetWorld().Find("Props")->GetNode().Children())
            if (n->Owner().Name() == name && nth-- == 0)
                return n->Owner().GetComponentInChildren<engine::RigidBody>();
        return nullptr;
    }
    glm::vec3 FingerAt() const { return finger->GetNode().Position(); }

    engine::LogCapture log;
    heartstring::HeadlessHost host;
    Finger* finger = nullptr;
    engine::GameObject* plane = nullptr;
    int downs = 0;
    int ups = 0;
};

TEST_F(FingerTest, APressWithoutSidewaysMotionPushesNothing) {
    ASSERT_TRUE(finger);
    engine::RigidBody* crate = Prop("Crate", 2);  // in the middle of the far half
    ASSERT_TRUE(crate);
    const glm::vec3 before = crate->GetNode().Position();
    // Straight away from the camera, through the crate: no sideways motion at all.
    Drag(Screen(0.0f, -1.0f), Screen(0.0f, 8.0f), 60);
    EXPECT_FALSE(finger->ColliderEnabled());
    EXPECT_LT(glm::distance(crate->GetNode().Position(), before), 0.02f);
    EXPECT_NEAR(FingerAt().z, 8.0f, 0.05f) << "it still followed the pointer";
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
}

TEST_F(FingerTest, ASidewaysDragPushesACrateTheWayTheFingerWent) {
    ASSERT_TRUE(finger);
    struct Case {
        float direction;
        bool left;
    };
    for (const Case c : {Case{+1.0f, false}, Case{-1.0f, true}}) {
        engine::RigidBody* crate = Prop("Crate", 0);
        ASSERT_TRUE(crate);
        const glm::vec3 before = crate->GetNode().Position();
        Drag(Screen(before.x - 1.4f * c.direction, before.z),
             Screen(before.x + 0.6f * c.direction, before.z), 40);
        EXPECT_EQ(finger->IsLeft(), c.left) << c.direction;
        EXPECT_GT((crate->GetNode().Position().x - before.x) * c.direction, 0.3f) << c.direction;
        EXPECT_TRUE(finger->ColliderEnabled()) << "it pushed during the press";
        EXPECT_FALSE(finger->GetComponent<engine::SphereCollider>()->Enabled()) << "off once up";
        host.Step(60);
    }
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(ups, 2);
}

TEST_F(FingerTest, ACharacterItBumpsGoesLimpAndIsPushedAlong) {
    ASSERT_TRUE(finger);
    engine::GameObject* woman = nullptr;
    for (engine::Node* n : host.GetWorld().Find("Characters")->GetNode().Children())
        if (n->Owner().Name() == "Woman") woman = &n->Owner();
    ASSERT_TRUE(woman);
    auto* character = woman->GetComponent<game::AnimationToRagdoll>();
    ASSERT_TRUE(character && !character->Rigidbodies().empty());
    engine::RigidBody* pelvis = character->Rigidbodies().front().Get();
    ASSERT_TRUE(pelvis && pelvis->IsKinematic()) << "dancing at first";
    const glm::vec3 at = woman->GetNode().Position();
    const float before = pelvis->GetNode().Position().x;
    Drag(Screen(at.x + 1.5f, at.z), Screen(at.x - 0.8f, at.z), 40, 30);
    EXPECT_TRUE(finger->IsLeft());
    EXPECT_FALSE(pelvis->IsKinematic()) << "a ragdoll now";
    EXPECT_LT(pelvis->GetNode().Position().x, before - 0.2f) << "pushed toward -x";
}

TEST_F(FingerTest, TheBodyFollowsTheDragPlaneAndStartsAtEachPress) {
    ASSERT_TRUE(finger);
    Drag(Screen(-2.0f, 0.0f), Screen(-1.0f, 0.0f), 20);
    // A second press far from where the first ended: the finger stays where it is pressed,
    // and the plane's height is read at every step.
    const long long f = host.Frame() + 1;
    const glm::vec2 at = Screen(2.0f, 6.0f);
    host.Pointer().At(f, true, at);
    for (int i = 0; i < 5; ++i) {
        host.Step(1);
        EXPECT_NEAR(FingerAt().x, 2.0f, 0.02f) << "frame " << i;
        EXPECT_NEAR(FingerAt().z, 6.0f, 0.02f) << "frame " << i;
    }
    plane->GetNode().SetPosition(plane->GetNode().Position() + glm::vec3(0.0f, 0.5f, 0.0f));
    host.Step(3);
    EXPECT_NEAR(finger->CurrentPosition().y, 1.55f, 1e-3f);
    EXPECT_NEAR(FingerAt().y, 1.55f, 1e-3f);
    host.Pointer().At(host.Frame() + 1, false, at);
    host.Step(2);
}

TEST_F(FingerTest, PressesOnControlsAreLeftToThemAndEachAcceptedPressEndsOnce) {
    ASSERT_TRUE(finger);
    // A button-sized control over the near left of the table.
    engine::GameObject* canvas = engine::GameObject::Create("Controls");
    canvas->SetLayer(5);
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* control = engine::GameObject::Create("Control");
    control->SetLayer(5);
    control->GetNode().SetParent(&canvas->GetNode());
    auto* rect = control->AddComponent<engine::UiRect>();
    const glm::vec2 on = Screen(-2.0f, 0.0f);
    rect->SetAnchorMin({0.0f, 0.0f});
    rect->SetAnchorMax({0.0f, 0.0f});
    rect->SetAnchoredPosition(on);
    rect->SetSizeDelta({120.0f, 120.0f});
    control->AddComponent<engine::Image>();

    const glm::vec3 start = FingerAt();
    Drag(on, Screen(1.0f, 0.0f), 30);  // begins on the control, ends over the table
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(ups, 0);
    EXPECT_LT(glm::distance(FingerAt(), start), 1e-4f) << "the finger did not move";

    Drag(Screen(1.0f, 1.0f), Screen(1.0f, 1.0f), 1);  // a tap on the table
    Drag(Screen(1.0f, 1.0f), on, 20);                 // ends over the control
    Drag(Screen(0.0f, 2.0f), Screen(1.5f, 2.0f), 10);
    EXPECT_EQ(downs, 3);
    EXPECT_EQ(ups, 3);
    EXPECT_FALSE(finger->IsPressed());
}

}  // namespace
}  // namespace fingertest
