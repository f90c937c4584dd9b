// Bodies: flight under gravity, velocity changes, following and writing nodes, sleep, and
// refusal of bad values.
#include <gtest/gtest.h>

#include "base/log.h"
#include "camera/camera.h"
#include "loop/frame_loop.h"
#include "loop/time.h"
#include "physics/debug_view.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::GameObject;
using BodiesTest = PhysicsTest;

TEST_F(BodiesTest, LaunchedBodyFollowsTheBallisticArc) {
    GameObject* ball = Object("Ball", {0, 0, 0});
    Sphere(ball, 0.2f);
    engine::RigidBody* body = Body(ball, false);
    body->SetVelocity({0, 10, 2});

    const float dt = engine::Time::FixedDeltaTime();
    const float g = 9.81f;
    float maxError = 0.0f;
    for (int n = 1; n <= 72; ++n) {  // past the top at 1.02 s
        Step();
        const float t = n * dt;
        const glm::vec3 p = ball->GetNode().Position();
        maxError = std::max(maxError, std::abs(p.y - (10.0f * t - 0.5f * g * t * t)));
        ASSERT_NEAR(p.z, 2.0f * t, 1e-3f);
        ASSERT_NEAR(p.x, 0.0f, 1e-6f);
        ASSERT_NEAR(body->Velocity().y, 10.0f - g * t, 1e-3f);
    }
    // A fixed-step integrator trails the exact curve by g·dt·t/2 (8 cm after 1 s).
    EXPECT_LT(maxError, 0.1f);
}

TEST_F(BodiesTest, VelocityChangeActsAtTheNextStepWhateverTheMass) {
    for (float mass : {1.0f, 50.0f}) {
        SCOPED_TRACE(mass);
        GameObject* o = Object("Flyer", {0, 0, 0});
        Sphere(o, 0.5f);
        engine::RigidBody* body = Body(o, false, /*gravity=*/false);
        body->SetMass(mass);
        Step();

        body->AddForce({0, 0, 3}, engine::ForceMode::VelocityChange);
        EXPECT_EQ(body->Velocity(), glm::vec3(0.0f)) << "not before the step";
        // A velocity set after the change is the base the change adds to.
        body->SetVelocity({1, 0, 0});
        Step();
        EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-5f);
        EXPECT_NEAR(body->Velocity().z, 3.0f, 1e-5f);
        EXPECT_NEAR(o->GetNode().Position().z, 3.0f * engine::Time::FixedDeltaTime(), 1e-5f);
        Step();
        EXPECT_NEAR(body->Velocity().z, 3.0f, 1e-5f) << "applied once";
        engine::Destroy(o);
        Step();
    }
}

TEST_F(BodiesTest, ForcesAndImpulsesScaleWithMass) {
    GameObject* o = Object("Heavy", {0, 0, 0});
    Sphere(o, 0.5f);
    engine::RigidBody* body = Body(o, false, false);
    body->SetMass(4.0f);
    Step();
    body->AddForce({0, 0, 8}, engine::ForceMode::Impulse);        // +2 m/s
    body->AddForce({0, 0, 240}, engine::ForceMode::Force);        // 60 N/kg for 1/60 s: +1 m/s
    body->AddForce({0, 0, 60}, engine::ForceMode::Acceleration);  // +1 m/s
    Step();
    EXPECT_NEAR(body->Velocity().z, 4.0f, 1e-4f);
}

TEST_F(BodiesTest, KinematicBodyFollowsItsNodeAndDynamicOneWritesBack) {
    Ground();
    GameObject* k = Object("Kinematic", {0, 1, 0});
    Box(k, {1, 1, 1});
    Body(k, true);
    GameObject* d = Object("Dynamic", {5, 3, 0});
    Box(d, {1, 1, 1});
    Body(d, false);
    Step();

    // The game moves the kinematic node; its collider goes along.
    k->GetNode().SetPosition({2, 1, 0});
    Step();
    engine::RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({2, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.GetGameObject(), k);
    EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);

    // The dynamic body falls, lands and its node shows it.
    Step(90);
    EXPECT_NEAR(d->GetNode().Position().y, 0.5f, 0.02f);
    // A dynamic body whose node the game moves jumps there.
    d->GetNode().SetPosition({5, 4, 3});
    Step();
    EXPECT_NEAR(d->GetNode().Position().z, 3.0f, 1e-4f);
    EXPECT_GT(d->GetNode().Position().y, 3.9f);
}

// A shifted body takes its node and what hangs below it along, but not the bodies below
// it, which stay where they are simulated: also a body that joined below it, or was moved
// under it, since its last shift.
TEST_F(BodiesTest, ShiftedBodyLeavesTheBodiesBelowItWhereTheyAre) {
    GameObject* pelvis = Object("Pelvis", {0, 5, 0});
    Box(pelvis, {0.5f, 0.5f, 0.5f});
    engine::RigidBody* body = Body(pelvis, false, /*gravity=*/false);
    GameObject* arm = Object("Arm", {0, 1, 0}, pelvis);
    GameObject* other = Object("Other", {5, 5, 0});
    Box(other, {0.5f, 0.5f, 0.5f});
    Body(other, false, false);
    Step();
    body->ShiftPose({1, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(arm->GetNode().Position().x, 1.0f, 1e-4f);  // no body: it goes along

    Box(arm, {0.2f, 0.2f, 0.2f});
    Body(arm, false, false);
    Step();
    const glm::vec3 armAt = arm->GetNode().Position();
    body->ShiftPose({1, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(pelvis->GetNode().Position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(arm->GetNode().Position(), armAt), 0.0f, 1e-4f);

    other->GetNode().SetParent(&pelvis->GetNode(), true);
    Step();
    const glm::vec3 otherAt = other->GetNode().Position();
    body->ShiftPose({1, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(glm::distance(other->GetNode().Position(), otherAt), 0.0f, 1e-4f);
}

TEST_F(BodiesTest, MoveRotationTurnsAKinematicBody) {
    GameObject* k = Object("Turner", {0, 0, 0});
    Box(k, {4, 0.2f, 0.2f});
    engine::RigidBody* body = Body(k, true, false);
    Step();
    body->MoveRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    Step();
    // The long side now points up.
    engine::RaycastHit hit;
    EXPECT_TRUE(physics->Raycast({0, 1.5f, -5}, {0, 0, 1}, hit));
    EXPECT_FALSE(physics->Raycast({1.5f, 0, -5}, {0, 0, 1}, hit));
    EXPECT_NEAR(glm::dot(k->GetNode().Up(), glm::vec3(-1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(BodiesTest, SleepStopsABodyUntilWoken) {
    GameObject* o = Object("Sleeper", {0, 5, 0});
    Sphere(o, 0.5f);
    engine::RigidBody* body = Body(o, false);
    Step();
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    Step(30);
    EXPECT_NEAR(o->GetNode().Position().y, 5.0f, 0.01f);
    body->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
    Step(30);
    EXPECT_LT(o->GetNode().Position().y, 4.0f);
}

// The host keeps the simulation to a ball around what the main camera looks at (30 m ahead
// of it, 60 m wide): far behind the camera a falling body sleeps, far ahead (still in view)
// it falls on, and a far kinematic body, out of the step, is still found about where its
// node went.
TEST_F(BodiesTest, FarFromTheCameraBodiesRestUnseenAndQueriesStillFindThem) {
    GameObject* eye = Object("Main Camera", {0, 2, 0});
    eye->SetTag("MainCamera");
    eye->AddComponent<engine::Camera>();
    GameObject* behind = Object("Behind", {0, 20, -80});
    Sphere(behind, 0.5f);
    engine::RigidBody* behindBody = Body(behind, false);
    GameObject* ahead = Object("Ahead", {0, 20, 120});
    Sphere(ahead, 0.5f);
    Body(ahead, false);
    GameObject* dancer = Object("Dancer", {0, 1, 150});
    Box(dancer, glm::vec3(1.0f));
    Body(dancer, true);
    Step(30);
    EXPECT_TRUE(behindBody->IsSleeping());
    EXPECT_GT(behind->GetNode().Position().y, 19.9f);
    EXPECT_LT(ahead->GetNode().Position().y, 19.0f);

    dancer->GetNode().SetPosition({5, 1, 150});
    Step(10);
    engine::RaycastHit hit;
    ASSERT_TRUE(physics->Raycast({5, 1, 140}, {0, 0, 1}, hit, 20.0f));
    EXPECT_EQ(&hit.collider->GetGameObject(), dancer);
    EXPECT_NEAR(hit.point.z, 149.5f, 0.01f);

    // The camera comes back: the sleeper goes on falling.
    eye->GetNode().SetPosition({0, 2, -100});
    Step(30);
    EXPECT_FALSE(behindBody->IsSleeping());
    EXPECT_LT(behind->GetNode().Position().y, 19.0f);
}

TEST_F(BodiesTest, KinematicFlagCanBeSwitchedBothWays) {
    GameObject* o = Object("Switcher", {0, 5, 0});
    Sphere(o, 0.5f);
    engine::RigidBody* body = Body(o, true);
    Step(30);
    EXPECT_FLOAT_EQ(o->GetNode().Position().y, 5.0f);
    body->SetKinematic(false);
    Step(30);
    const float fallen = o->GetNode().Position().y;
    EXPECT_LT(fallen, 4.0f);
    body->SetKinematic(true);
    Step(30);
    EXPECT_FLOAT_EQ(o->GetNode().Position().y, fallen);
}

TEST_F(BodiesTest, GravityFlagAndDamping) {
    GameObject* floating = Object("Floating", {0, 5, 0});
    Sphere(floating, 0.5f);
    engine::RigidBody* f = Body(floating, false, /*gravity=*/false);
    GameObject* damped = Object("Damped", {10, 5, 0});
    Sphere(damped, 0.5f);
    engine::RigidBody* d = Body(damped, false, false);
    d->SetDamping(1.0f);
    d->SetVelocity({4, 0, 0});
    Step(60);
    EXPECT_FLOAT_EQ(floating->GetNode().Position().y, 5.0f);
    // A decay rate of 1 per second leaves e^-1 of the speed after a second.
    EXPECT_NEAR(d->Velocity().x, 4.0f * std::exp(-1.0f), 0.02f);
    f->SetUseGravity(true);
    Step(10);
    EXPECT_LT(f->Velocity().y, -1.0f);
}

TEST_F(BodiesTest, BodiesColliderAndJointsComeFromATemplateFile) {
    Ground();
    const char* text = R"({"objects": [{
        "id": 1, "name": "Crate", "position": [0, 3, 0],
        "components": [
            {"type": "RigidBody", "fields": {"_mass": 2, "_damping": 0.1}},
            {"type": "BoxCollider", "fields": {"_size": [1, 1, 1], "_center": [0, 0, 0]}}],
        "children": [{
            "id": 2, "name": "Lid", "position": [0, 0.8, 0],
            "components": [
                {"type": "RigidBody", "fields": {"_mass": 0.5, "_isKinematic": false}},
                {"type": "CapsuleCollider", "fields": {"_radius": 0.2, "_height": 1, "_direction": 0}},
                {"type": "HingeJoint", "fields": {"_connectedBody": {"ref": 1}, "_anchor": [0, -0.2, 0],
                    "_axis": [1, 0, 0], "_lowLimit": -30, "_highLimit": 30}}]}]}]})";
    std::string error;
    const engine::Template* t = host.GetWorld().LoadTemplateFromText("Crate", text, &error);
    ASSERT_NE(t, nullptr) << error;
    GameObject* first = engine::Instantiate(*t);
    GameObject* second = engine::Instantiate(*t);
    second->GetNode().SetPosition({4, 3, 0});
    Step(120);
    for (GameObject* crate : {first, second}) {
        EXPECT_NEAR(crate->GetNode().Position().y, 0.5f, 0.03f);
        auto* hinge = crate->GetNode().Child(0)->Owner().GetComponent<engine::HingeJoint>();
        ASSERT_NE(hinge, nullptr);
        // Each copy's lid hangs on its own crate.
        EXPECT_EQ(hinge->ConnectedBody().Get(), crate->GetComponent<engine::RigidBody>());
        EXPECT_LT(glm::length(hinge->WorldAnchor() - hinge->ConnectedWorldAnchor()), 0.01f);
    }
    EXPECT_EQ(engine::ListJoints(*physics).size(), 2u);
}

TEST_F(BodiesTest, BadValuesAreRefusedAndLogged) {
    engine::LogCapture log;
    GameObject* o = Object("Odd", {0, 0, 0});
    engine::CapsuleCollider* capsule = Capsule(o, 0.5f, 2.0f);
    engine::RigidBody* body = Body(o, false);
    body->SetMass(0.0f);
    body->SetMass(-3.0f);
    body->SetMass(std::nanf(""));
    body->SetDamping(-1.0f);
    capsule->SetDirection(5);
    capsule->SetRadius(-1.0f);
    EXPECT_FLOAT_EQ(body->Mass(), 1.0f);
    EXPECT_FLOAT_EQ(body->Damping(), 0.0f);
    EXPECT_EQ(capsule->Direction(), 1);
    EXPECT_FLOAT_EQ(capsule->Radius(), 0.5f);
    engine::RaycastHit hit;
    EXPECT_FALSE(physics->SphereCast({0, 0, -5}, 0.0f, {0, 0, 1}, hit));
    EXPECT_FALSE(physics->Raycast({0, 0, -5}, {std::nanf(""), 0, 1}, hit));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 8);
    Step(5);
}

TEST(PhysicsWorldMadeLater, TakesWhatIsAlreadyThere) {
    engine::RegisterPhysicsTypes();
    engine::World world;
    engine::FrameLoop loop(world);
    GameObject* o = GameObject::Create("Early");
    o->GetNode().SetPosition({0, 5, 0});
    o->AddComponent<engine::SphereCollider>();
    o->AddComponent<engine::RigidBody>();
    for (int i = 0; i < 10; ++i) loop.RunFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(o->GetNode().Position().y, 5.0f) << "no physics yet";
    engine::PhysicsWorld physics(world);
    physics.Install(loop);
    for (int i = 0; i < 10; ++i) loop.RunFrame(1.0f / 60.0f);
    EXPECT_LT(o->GetNode().Position().y, 5.0f);
    EXPECT_EQ(engine::ListColliders(physics).size(), 1u);
}

}  // namespace
}  // namespace physics_test
