// Contact and trigger notices: who hears them, when, and what happens when a handler
// destroys or switches things off.
#include <gtest/gtest.h>

#include "base/log.h"
#include "physics/debug_view.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

using engine::GameObject;

// Index of the first notice of `kind`, or -1.
int FirstOf(const Recorder& r, const std::string& kind) {
    for (std::size_t i = 0; i < r.notices.size(); ++i)
        if (r.notices[i].kind == kind) return static_cast<int>(i);
    return -1;
}
// Index of the last notice of `kind`, or -1.
int LastOf(const Recorder& r, const std::string& kind) {
    // The test comes before the decrement, so the body sees size - 1 down to 0. An empty list is
    // skipped and the unsigned index never wraps inside the loop.
    for (std::size_t i = r.notices.size(); i-- > 0;)
        if (r.notices[i].kind == kind) return static_cast<int>(i);
    return -1;
}

using ContactsTest = PhysicsTest;

TEST_F(ContactsTest, KinematicCapsuleThroughStaticBoxBeginsStaysAndEndsOnce) {
    GameObject* wall = Object("Wall", {0, 1, 5});
    Box(wall, {2, 2, 1});
    auto* wallRec = wall->AddComponent<Recorder>();
    GameObject* mover = Object("Mover", {0, 1, 0});
    Capsule(mover, 0.5f, 2.0f);
    engine::RigidBody* body = Body(mover, /*kinematic=*/true);
    auto* moverRec = mover->AddComponent<Recorder>();

    bool listed = false;
    // 200 moves of 0.05 m take the capsule from z = 0 to z = 10, right through the wall, at 0.05 m
    // per 1/60 s = 3 m/s.
    for (int i = 1; i <= 200; ++i) {
        body->MovePosition({0, 1, 0.05f * i});
        Step();
        // The velocity is checked from the second move on.
        if (i > 1) {
            ASSERT_NEAR(body->Velocity().z, 3.0f, 1e-3f) << "worked out from the moves";
        }
        // True in the step that brings the first stay notice, when the touch is established and
        // the debug listing must show exactly this one contact.
        if (moverRec->Count("stay") == 1) {
            const auto contacts = engine::ListContacts(*physics);
            ASSERT_EQ(contacts.size(), 1u);
            EXPECT_FALSE(contacts[0].trigger);
            // Either object may be listed first, so both orders are accepted.
            listed = (contacts[0].a == "Wall" && contacts[0].b == "Mover") ||
                     (contacts[0].a == "Mover" && contacts[0].b == "Wall");
            const std::string text = engine::DescribePhysics(*physics);
            EXPECT_NE(text.find("collider Wall: box"), std::string::npos) << text;
            EXPECT_NE(text.find("body Mover (kinematic)"), std::string::npos) << text;
        }
    }
    EXPECT_TRUE(listed);
    // The node followed the body it sent.
    EXPECT_NEAR(mover->GetNode().Position().z, 10.0f, 1e-4f);

    for (Recorder* r : {wallRec, moverRec}) {
        EXPECT_EQ(r->Count("enter"), 1);
        EXPECT_EQ(r->Count("exit"), 1);
        // In contact from z = 4 to z = 6: about 40 steps.
        EXPECT_GT(r->Count("stay"), 30);
        // With one enter and one exit, these two comparisons fix the whole order: enter, then
        // every stay, then exit.
        EXPECT_LT(FirstOf(*r, "enter"), FirstOf(*r, "stay"));
        EXPECT_LT(LastOf(*r, "stay"), FirstOf(*r, "exit"));
    }
    // The notice is told from the hearer's side: self is its own object and other is what it
    // touched. The wall's record of the same touch has the names the other way round.
    const Recorder::Notice& enter = moverRec->notices[FirstOf(*moverRec, "enter")];
    EXPECT_EQ(enter.self, "Mover");
    EXPECT_EQ(enter.other, "Wall");
    EXPECT_GT(enter.points, 0);
    EXPECT_EQ(wallRec->notices[FirstOf(*wallRec, "enter")].other, "Mover");
}

TEST_F(ContactsTest, SadCharacterWithoutBodyMeetsKinematicPlayer) {
    GameObject* player = Object("Player", {0, 1, 0});
    player->SetTag("Player");
    Capsule(player, 0.5f, 2.0f);
    Body(player, /*kinematic=*/true, /*gravity=*/false);
    auto* playerRec = player->AddComponent<Recorder>();

    // The character walks by moving its node; its box collider has no body.
    GameObject* sad = Object("Sad", {0, 1, 4});
    sad->SetTag("enemy");
    sad->SetLayer(11);
    // The box reaches 0.5 m toward the player and the capsule has a radius of 0.5 m, so they touch
    // when the character gets to z = 1.
    engine::BoxCollider* box = Box(sad, {1, 2, 1});
    auto* sadRec = sad->AddComponent<Recorder>();
    int killedAt = -1;
    // The handler switches off its own collider while the notices of this touch are being given
    // out. Both sides must still hear their enter, and the exit must follow although nothing moved
    // apart.
    sadRec->onEnter = [&](const engine::Collision& c) {
        // As the game does: the first touch of the player kills, then the box goes off.
        if (c.collider->CompareTag("Player")) {
            killedAt = static_cast<int>(host.Frame());
            box->SetEnabled(false);
        }
    };

    // At 2 m/s the 3 m to the first touch take about 90 of the 120 steps. The rest leave time for
    // the exit, and would bring further notices if the box still counted.
    for (int i = 0; i < 120; ++i) {
        sad->GetNode().Translate({0, 0, -2.0f / 60.0f});
        Step();
    }
    // Stays at -1 if the handler never ran or never saw the player's tag.
    ASSERT_GT(killedAt, 0);
    for (Recorder* r : {playerRec, sadRec}) {
        EXPECT_EQ(r->Count("enter"), 1);
        EXPECT_EQ(r->Count("stay"), 0) << "the box went off in the enter notice";
        EXPECT_EQ(r->Count("exit"), 1);
    }
    EXPECT_EQ(playerRec->notices.front().other, "Sad");
    EXPECT_EQ(sadRec->notices.front().other, "Player");
}

TEST_F(ContactsTest, TriggerSeesFallingSphereEnterStayAndLeave) {
    GameObject* volume = Object("Volume", {0, 0, 0});
    Box(volume, {2, 2, 2})->SetTrigger(true);
    auto* volumeRec = volume->AddComponent<Recorder>();
    GameObject* ball = Object("Ball", {0, 3, 0});
    Sphere(ball, 0.25f);
    engine::RigidBody* body = Body(ball, /*kinematic=*/false);
    auto* ballRec = ball->AddComponent<Recorder>();

    // The ball overlaps the volume while its centre is between y = 1.25 and y = -1.25. Falling
    // from 3 it gets there after about 0.6 s and leaves after about 0.93 s, so some 20 steps fall
    // inside, and the 1.5 s run covers the whole passage.
    Step(90);
    for (Recorder* r : {volumeRec, ballRec}) {
        EXPECT_EQ(r->Count("trigger-enter"), 1);
        EXPECT_GT(r->Count("trigger-stay"), 3);
        EXPECT_EQ(r->Count("trigger-exit"), 1);
        EXPECT_EQ(r->Count("enter"), 0) << "a trigger never makes a contact";
    }
    EXPECT_EQ(volumeRec->notices.front().other, "Ball");
    EXPECT_EQ(ballRec->notices.front().other, "Volume");
    // It fell straight through, as if nothing were there.
    EXPECT_NEAR(body->Velocity().y, -9.81f * 1.5f, 0.05f);
    EXPECT_LT(ball->GetNode().Position().y, -5.0f);
}

TEST_F(ContactsTest, FastKinematicBodyDoesNotSkipAThinWall) {
    GameObject* wall = Object("Thin", {0, 0, 1.5f});
    // The wall is 2 cm thick. The sphere is clear of it both at the start and at the end of the
    // move, so comparing the two poses alone would find no touch.
    Box(wall, {4, 4, 0.02f});
    auto* wallRec = wall->AddComponent<Recorder>();
    GameObject* bullet = Object("Fast", {0, 0, 0});
    Sphere(bullet, 0.2f);
    engine::RigidBody* body = Body(bullet, /*kinematic=*/true, /*gravity=*/false);
    Step();

    body->MovePosition({0, 0, 3});  // 3 m in one step: far past the wall
    Step();
    // The enter can only come from what was swept on the way. The touch is over by the next step,
    // which brings the exit.
    EXPECT_EQ(wallRec->Count("enter"), 1);
    EXPECT_EQ(wallRec->notices.front().other, "Fast");
    Step();
    EXPECT_EQ(wallRec->Count("exit"), 1);
    EXPECT_NEAR(bullet->GetNode().Position().z, 3.0f, 1e-5f);

    // Placing the node elsewhere is a jump, not a move: nothing on the way is touched.
    bullet->GetNode().SetPosition({0, 0, 0});
    // The jump from z = 3 back to 0 crosses the same wall, yet the count of enters stays at 1.
    Step(2);
    EXPECT_EQ(wallRec->Count("enter"), 1);
}

TEST_F(ContactsTest, RestingBodyKeepsHearingStayAndSeparationEndsIt) {
    Ground();
    GameObject* crate = Object("Crate", {0, 0.5f, 0});
    Box(crate, {1, 1, 1});
    engine::RigidBody* body = Body(crate, /*kinematic=*/false);
    auto* rec = crate->AddComponent<Recorder>();
    Step(60);
    EXPECT_EQ(rec->Count("enter"), 1);
    // 60 steps leave room for at most 59 stays after the enter. More than 50, with no exit, means
    // that lying still neither silences the contact nor restarts it.
    EXPECT_GT(rec->Count("stay"), 50);
    EXPECT_EQ(rec->Count("exit"), 0);

    // After 20 steps, a third of a second, the crate is still about 1.5 m up, so it has not landed
    // again and there is just one exit to count.
    body->SetVelocity({0, 6, 0});
    Step(20);
    EXPECT_EQ(rec->Count("exit"), 1);
}

TEST_F(ContactsTest, HandlerMayDestroyTheOtherObject) {
    Ground();
    GameObject* ground = host.GetWorld().Find("Ground");
    auto* groundRec = ground->AddComponent<Recorder>();
    // Destroys the object on the other side while its own enter notice is being delivered.
    groundRec->onEnter = [](const engine::Collision& c) { engine::Destroy(c.gameObject); };
    std::vector<Recorder*> balls;
    for (int i = 0; i < 3; ++i) {
        // The balls are 2 m apart and start at different heights, so they do not touch each other
        // and they land in different steps.
        GameObject* ball = Object("Ball" + std::to_string(i), {i * 2.0f, 1.0f + i, 0});
        Sphere(ball, 0.3f);
        Body(ball, false);
        balls.push_back(ball->AddComponent<Recorder>());
    }
    Step(120);
    EXPECT_EQ(groundRec->Count("enter"), 3);
    // Each ball is gone from its first touch on, so there is no later step in which the ground
    // could hear a stay.
    EXPECT_EQ(groundRec->Count("stay"), 0);
    EXPECT_EQ(groundRec->Count("exit"), 0) << "no notice about a destroyed object";
    EXPECT_EQ(host.GetWorld().Find("Ball0"), nullptr);
    // Only the ground's collider is left; those of the balls went with their objects.
    EXPECT_EQ(engine::ListColliders(*physics).size(), 1u);
}

TEST_F(ContactsTest, NoNoticeAboutAnObjectDestroyedBeforeTheStep) {
    Ground();
    GameObject* ground = host.GetWorld().Find("Ground");
    auto* groundRec = ground->AddComponent<Recorder>();
    GameObject* crate = Object("Crate", {0, 0.5f, 0});
    Box(crate, {1, 1, 1});
    Body(crate, false);
    Step(10);
    ASSERT_EQ(groundRec->Count("enter"), 1);
    // Taken before the crate is destroyed. An equal count afterwards shows that not even the step
    // of that same frame reported the crate.
    const int stays = groundRec->Count("stay");

    // Destroyed during the frame, before its fixed step: the step does not report it.
    struct Killer final : engine::Behaviour {
        static const engine::TypeInfo& StaticType() {
            return engine::DefineType<Killer>("TestKiller");
        }
        void FixedUpdate() override {
            if (victim) engine::Destroy(victim);
            // Cleared so that the object is destroyed once and later calls do not touch a dead
            // pointer.
            victim = nullptr;
        }
        GameObject* victim = nullptr;
    };
    auto* killer = Object("Killer", {0, 10, 0})->AddComponent<Killer>();
    killer->victim = crate;
    Step(5);
    EXPECT_EQ(groundRec->Count("stay"), stays);
    // Destroying an object ends its contacts silently, whereas switching its collider off does
    // bring an exit, as the next test shows.
    EXPECT_EQ(groundRec->Count("exit"), 0);
}

TEST_F(ContactsTest, SwitchingAColliderOffEndsItsContacts) {
    Ground();
    GameObject* crate = Object("Crate", {0, 0.5f, 0});
    engine::BoxCollider* box = Box(crate, {1, 1, 1});
    Body(crate, /*kinematic=*/true);
    auto* rec = crate->AddComponent<Recorder>();
    Step(3);
    ASSERT_EQ(rec->Count("enter"), 1);
    // The crate stays where it is, so the exit comes from the switch alone.
    box->SetEnabled(false);
    Step(3);
    EXPECT_EQ(rec->Count("exit"), 1);
    const int stays = rec->Count("stay");
    box->SetEnabled(true);
    Step(3);
    // Switching the collider on again starts a new touch with its own enter; the old one is not
    // resumed.
    EXPECT_EQ(rec->Count("enter"), 2);
    EXPECT_GT(rec->Count("stay"), stays);
}

TEST_F(ContactsTest, LayerMatrixDecidesWhoMeets) {
    struct Case {
        const char* name;
        int ballLayer, groundLayer;
        bool meet;
        int layerLater;  // -1: none; else the ball moves to this layer after the first frame
        bool lands;
    };
    // Only the pair 8 and 9 is ever blocked. In the last two rows the ball changes layer in
    // mid-air, so the result has to follow the new layer and not the one it was created with.
    const Case cases[] = {
        {"default layers meet", 0, 0, true, -1, true},
        {"switched-off pair passes through", 8, 9, false, -1, false},
        {"other pairs still meet", 8, 10, false, -1, true},
        {"moving to a blocked layer at run time", 0, 9, false, 8, false},
        {"moving off a blocked layer at run time", 8, 9, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        physics->SetLayersMeet(8, 9, c.meet);
        GameObject* ground = Object("Ground", {0, -0.5f, 0});
        ground->SetLayer(c.groundLayer);
        Box(ground, {20, 1, 20});
        GameObject* ball = Object("Ball", {0, 1, 0});
        ball->SetLayer(c.ballLayer);
        Sphere(ball, 0.25f);
        Body(ball, false);
        auto* rec = ball->AddComponent<Recorder>();
        // One step with the first layer, so that the change below reaches a body that is already
        // being simulated. The ball has hardly begun to fall by then.
        Step();
        if (c.layerLater >= 0) ball->SetLayer(c.layerLater);
        Step(60);
        // The ground's top is at y = 0. A ball that lands rests at 0.25; one that passes through
        // is about 4 m below the ground by now.
        EXPECT_EQ(ball->GetNode().Position().y > 0.0f, c.lands);
        EXPECT_EQ(rec->Count("enter"), c.lands ? 1 : 0);
        engine::Destroy(ground);
        engine::Destroy(ball);
        // Lets the destroyed pair leave the simulation before the next case builds its own at the
        // same place. The layer pair is then switched back on for the same reason.
        Step();
        physics->SetLayersMeet(8, 9, true);
    }
}

TEST_F(ContactsTest, StaticCollidersNeverMeetEachOther) {
    GameObject* a = Object("A", {0, 0, 0});
    Box(a, {1, 1, 1});
    auto* ra = a->AddComponent<Recorder>();
    GameObject* b = Object("B", {3, 0, 0});
    Box(b, {1, 1, 1})->SetTrigger(true);
    auto* rb = b->AddComponent<Recorder>();
    // B travels from x = 3 to x = -3 in steps of 0.1 and overlaps A for a good part of the way.
    // Neither has a body, so no notice may come, even though B is a trigger.
    for (int i = 0; i < 60; ++i) {
        b->GetNode().Translate({-0.1f, 0, 0});
        Step();
    }
    EXPECT_TRUE(ra->notices.empty());
    EXPECT_TRUE(rb->notices.empty());
}

TEST_F(ContactsTest, ChildColliderIsAPartOfTheBodyAbove) {
    Ground();
    auto* groundRec = host.GetWorld().Find("Ground")->AddComponent<Recorder>();
    GameObject* prop = Object("Prop", {0, 2, 0});
    // The body has no collider on its own object; the leg below supplies its only shape.
    Body(prop, false);
    auto* propRec = prop->AddComponent<Recorder>();
    GameObject* leg = Object("Leg", {0.5f, -0.5f, 0}, prop);
    // This puts the leg's centre at y = 1.5 and its foot 1 m above the ground.
    leg->GetNode().SetLocalPosition({0.5f, -0.5f, 0});
    Box(leg, {0.4f, 1.0f, 0.4f});
    auto* legRec = leg->AddComponent<Recorder>();
    Step(120);

    // The part fell with its body and stands on the ground.
    EXPECT_NEAR(leg->GetNode().Position().y, 0.5f, 0.05f);
    EXPECT_EQ(leg->GetComponent<engine::Collider>()->AttachedBody(),
              prop->GetComponent<engine::RigidBody>());
    EXPECT_EQ(groundRec->Count("enter"), 1);
    EXPECT_EQ(groundRec->notices.front().other, "Leg");
    // The part's object and the body's object both hear it, about the part.
    ASSERT_EQ(legRec->Count("enter"), 1);
    ASSERT_EQ(propRec->Count("enter"), 1);
    // The body's object hears of the touch, but self names the leg whose collider was touched.
    EXPECT_EQ(propRec->notices.front().self, "Leg");
}

TEST_F(ContactsTest, EachPartOfABodyHearsItsOwnPointsWithNormalsTowardIt) {
    Ground();
    auto* groundRec = host.GetWorld().Find("Ground")->AddComponent<Recorder>();
    GameObject* bench = Object("Bench", {0, 1, 0});
    Body(bench, false);
    auto* benchRec = bench->AddComponent<Recorder>();
    for (const float x : {-0.6f, 0.6f}) {
        GameObject* leg = Object(x < 0 ? "LegL" : "LegR", {x, 0.5f, 0}, bench);
        // The leg's centre comes to y = 0.5, so its foot is on the ground from the start and the
        // bench only has to settle.
        leg->GetNode().SetLocalPosition({x, -0.5f, 0});
        Box(leg, {0.4f, 1.0f, 0.4f});
    }
    Step(90);  // standing still on both legs

    // What each side was told in one step: the part, and its points with their normals.
    struct Heard {
        std::string self;
        std::vector<engine::ContactPoint> points;
    };
    std::vector<Heard> bodySide, groundSide;
    // The handlers are set only after the bench has settled, so the lists hold what the single
    // step below reports. The points are copied because they are read after the notices are over.
    benchRec->onStay = [&bodySide](const engine::Collision& c) {
        bodySide.push_back(
            {c.thisCollider->GetGameObject().Name(), {c.contacts.begin(), c.contacts.end()}});
    };
    groundRec->onStay = [&groundSide](const engine::Collision& c) {
        groundSide.push_back({c.gameObject->Name(), {c.contacts.begin(), c.contacts.end()}});
    };
    Step();
    // One notice for each leg, on both sides: the ground hears twice from one body, not once with
    // the points of both feet mixed.
    ASSERT_EQ(bodySide.size(), 2u);
    ASSERT_EQ(groundSide.size(), 2u);
    for (const auto* side : {&bodySide, &groundSide}) {
        for (const Heard& h : *side) {
            // On the ground's side self holds the name of the leg it was told about, so the same
            // lookup works for both lists.
            const float sign = h.self == "LegL" ? -1.0f : 1.0f;
            // A box standing on a box: its corners, under its own foot only.
            EXPECT_GE(h.points.size(), 3u) << h.self;
            for (const engine::ContactPoint& p : h.points) {
                // Each foot covers 0.4 to 0.8 m from the middle. The tolerance accepts 0.35 to
                // 0.85 on the leg's own side, so a point of the other foot would fail.
                EXPECT_NEAR(p.point.x, sign * 0.6f, 0.25f) << h.self;
                EXPECT_NEAR(p.point.y, 0.0f, 0.05f) << h.self;
                // From the other collider toward the one that hears it.
                EXPECT_GT(side == &bodySide ? p.normal.y : -p.normal.y, 0.99f) << h.self;
            }
        }
    }
    // Rules out that one leg was reported twice.
    EXPECT_NE(bodySide[0].self, bodySide[1].self);
}

TEST_F(ContactsTest, ThrowingHandlerIsLoggedAndOthersStillHear) {
    engine::LogCapture log;
    Ground();
    GameObject* crate = Object("Crate", {0, 0.5f, 0});
    Box(crate, {1, 1, 1});
    Body(crate, true);
    struct Thrower final : engine::Behaviour {
        static const engine::TypeInfo& StaticType() {
            return engine::DefineType<Thrower>("TestThrower");
        }
        // The enter is the only notice this type handles, so it throws once although the touch
        // lasts through both steps.
        void OnCollisionEnter(const engine::Collision&) override {
            throw std::runtime_error("boom");
        }
    };
    crate->AddComponent<Thrower>();
    // Added after the thrower on the same object: an exception in one handler must not keep the
    // notice from the others.
    auto* rec = crate->AddComponent<Recorder>();
    Step(2);
    EXPECT_EQ(rec->Count("enter"), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Exception, "boom"), 1);
}

// Notices go only to the types that handle them; a handler inherited from a base counts,
// and one that joins the world while a touch lasts hears the rest of it.
TEST_F(ContactsTest, OnlyHandlingTypesHearAndInheritedOrLateHandlersCount) {
    Ground();
    GameObject* crate = Object("Crate", {0, 0.5f, 0});
    Box(crate, {1, 1, 1});
    Body(crate, false);
    struct Stays : engine::Behaviour {
        void OnCollisionStay(const engine::Collision&) override { ++stays; }
        int stays = 0;
    };
    // Overrides nothing itself; its stay handler comes from the base.
    struct StaysToo final : Stays {
        static const engine::TypeInfo& StaticType() {
            return engine::DefineType<StaysToo>("TestStaysToo");
        }
    };
    struct Deaf final : engine::Behaviour {
        static const engine::TypeInfo& StaticType() { return engine::DefineType<Deaf>("TestDeaf"); }
    };
    // The hooks are bits that tell which notices a type handles. The stay bit must be found
    // through the base, and the enter bit must be clear because neither class overrides that
    // handler.
    EXPECT_NE(StaysToo::StaticType().hooks & engine::kHookCollisionStay, 0u);
    EXPECT_EQ(StaysToo::StaticType().hooks & engine::kHookCollisionEnter, 0u);
    EXPECT_EQ(Deaf::StaticType().hooks, 0u);
    crate->AddComponent<Deaf>();
    Step(10);  // resting on the ground, heard by nobody
    auto* late = crate->AddComponent<StaysToo>();
    auto* rec = crate->AddComponent<Recorder>();
    Step(10);
    // Exactly one for each of the 10 steps, so a late handler hears from the very next step on,
    // although nobody was listening when the touch began.
    EXPECT_EQ(late->stays, 10);
    EXPECT_EQ(rec->Count("stay"), 10);
    EXPECT_EQ(rec->Count("enter"), 0);  // the touch began before it came
}

}  // namespace
}  // namespace physics_test
