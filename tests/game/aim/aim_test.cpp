// The archer's aim and shots, and its life through a level.
#include <algorithm>
#include <vector>

#include "aim_fixture.h"
#include "game/aim/character_fly.h"
#include "game/level/finish_group.h"
#include "render/mesh_renderer.h"
#include "rope/rope_actor.h"

namespace aimtest {
namespace {

// The camera's switch-off and the landing are each bracketed by two readings at 60 frames a
// second. The camera is on after 110 frames (1.83 s) and off after 130 (2.17 s); the archer is not
// yet under control at 130 and is after 181 (3.02 s). The counts add up, so changing one Step
// shifts the readings after it.
TEST_F(AimTest, EntryFlightLandsTheArcherAfterThreeSeconds) {
    LoadLevel();
    Step(110);
    EXPECT_TRUE(Find("Cinematic Camera")->ActiveSelf())
        << "the intro camera goes off at the landing";
    Step(20);
    EXPECT_FALSE(Find("Cinematic Camera")->ActiveSelf());
    EXPECT_FALSE(Aim().IsSpawned());
    Step(51);
    EXPECT_TRUE(Aim().IsSpawned());
    EXPECT_FALSE(Find("Cinematic Camera")->ActiveSelf());
    EXPECT_NEAR(Player().GetNode().Position().y, -0.3f, 1e-3f);
    EXPECT_NEAR(Player().GetNode().Position().z, 0.0f, 1e-3f) << "no walking during the entry";
    EXPECT_NEAR(Aim().Distance(), glm::length(glm::vec3(0, -0.3f, 0) - glm::vec3(0, 0, 100)),
                1e-3f);
    EXPECT_FLOAT_EQ(Aim().GetProgress(), 0.0f);
}

// One second of frames is measured in both states, so the distance covered equals the speed. The
// start is read again after the press, to keep ground covered at the faster pace out of the aiming
// second.
TEST_F(AimTest, WalksFiveUnitsASecondAndTwoWhileAiming) {
    LoadLevel();
    Land();
    float z = Player().GetNode().Position().z;
    Step(60);
    EXPECT_NEAR(Player().GetNode().Position().z - z, 5.0f, 0.1f);
    EXPECT_NEAR(AimPoint().Position().z, Player().GetNode().Position().z + 6.0f, 1e-3f);

    host->Pointer().At(NextFrame(), true, {300, 500});
    Step(1);
    ASSERT_TRUE(Aim().IsAiming());
    z = Player().GetNode().Position().z;
    Step(60);
    EXPECT_NEAR(Player().GetNode().Position().z - z, 2.0f, 0.1f);
    EXPECT_NEAR(Aim().GetProgress(), Player().GetNode().Position().z / 100.0f, 0.01f);
}

TEST_F(AimTest, AimPointStaysInsideItsWindowWhateverThePointerDoes) {
    LoadLevel();
    Land();
    struct Gesture {
        glm::vec2 from, to;
        glm::vec2 end;  // where the aim point must end: on the window's edge
    };
    // Each gesture runs into a different corner, so both limits of both axes are reached: x from
    // -3.5 to 3.5 and y from -1.5 to 5. Pointer y grows upward, so the drag to y = 5000 must end
    // at the window's top.
    const Gesture gestures[] = {
        {{150, 150}, {-2000, -3000}, {-3.5f, -1.5f}},
        {{360, 640}, {4000, 5000}, {3.5f, 5.0f}},
        {{200, 600}, {-900, 2600}, {-3.5f, 5.0f}},
        {{700, 300}, {2600, -900}, {3.5f, -1.5f}},
    };
    for (const Gesture& g : gestures) {
        SCOPED_TRACE(testing::Message() << "drag to " << g.to.x << ", " << g.to.y);
        host->Pointer().Drag(NextFrame(), g.from, g.to, 20);
        for (int i = 0; i < 22; ++i) {
            Step(1);
            const glm::vec3 p = AimPoint().Position();
            EXPECT_GE(p.x, -3.5f);
            EXPECT_LE(p.x, 3.5f);
            EXPECT_GE(p.y, -1.5f);
            EXPECT_LE(p.y, 5.0f);
        }
        EXPECT_NEAR(AimPoint().Position().x, g.end.x, 1e-4f);
        EXPECT_NEAR(AimPoint().Position().y, g.end.y, 1e-4f);
        // Two seconds outlast the 1.5 s cooling, so the next gesture enters aim mode afresh
        // instead of continuing from the last aim point.
        Step(120);  // out of aim mode again
    }
}

TEST_F(AimTest, PressWhileIdleStartsAtTheWindowsMiddle) {
    LoadLevel();
    Land();
    // A press at the screen's centre, on the camera's axis: the press frame leaves the aim
    // point where aim mode put it.
    host->Pointer().At(NextFrame(), true, {360, 640});
    Step(1);
    EXPECT_TRUE(Aim().IsAiming());
    EXPECT_TRUE(Aim().MouseDown());
    EXPECT_NEAR(AimPoint().Position().x, 0.0f, 1e-3f);
    // The start height is 3, level with the camera. Outside aim mode the aim point rests at 1.5,
    // so this check tells the two places apart.
    EXPECT_NEAR(AimPoint().Position().y, 3.0f, 1e-3f);
    EXPECT_NEAR(AimPoint().Position().z, Player().GetNode().Position().z + 6.0f, 1e-3f);
    EXPECT_TRUE(Find("Aim Camera")->ActiveSelf());
    EXPECT_TRUE(Find("Aim Marker")->ActiveSelf());
    EXPECT_TRUE(Find("Bow")->ActiveSelf());
}

// Aim mode is timed from the first release, called R here. The second press comes at R + 30 frames
// and its release at R + 60. Aim mode is still on at R + 88 (1.47 s) and off at R + 92 (1.53 s),
// either side of the 90 frames that 1.5 s takes; counted from the second release it would last
// until R + 150.
TEST_F(AimTest, AimModeEndsOneAndAHalfSecondsAfterTheFirstReleaseOfACoolingPress) {
    LoadLevel();
    Land();
    EXPECT_FALSE(Find("Bow")->ActiveSelf()) << "the bow shows only while aiming";
    Tap({360, 640}, 10);
    Step(10);
    const long long release = host->Frame() + 1;
    Step(1);
    ASSERT_FALSE(Aim().MouseDown());
    ASSERT_TRUE(Aim().IsAiming()) << "cooling";
    const glm::vec3 cooled = AimPoint().Position();
    Step(29);
    Tap({360, 640}, 30);  // pressed again 0.5 s after the release, released at 1 s
    Step(1);
    EXPECT_NEAR(AimPoint().Position().x, cooled.x, 1e-3f) << "a cooling press keeps the aim point";
    Step(30);
    ASSERT_FALSE(Aim().MouseDown());
    Step(static_cast<int>(release + 88 - host->Frame()));
    EXPECT_TRUE(Aim().IsAiming());
    Step(4);
    EXPECT_FALSE(Aim().IsAiming()) << "1.5 s after the first release, not the second";
    EXPECT_FALSE(Find("Aim Camera")->ActiveSelf());
    EXPECT_FALSE(Find("Aim Marker")->ActiveSelf());
    EXPECT_FALSE(Find("Bow")->ActiveSelf());
    // The aim point glides back to where it rested at the level start.
    Step(60);
    EXPECT_NEAR(AimPoint().Position().x, 0.0f, 1e-3f);
    EXPECT_NEAR(AimPoint().Position().y, 1.5f, 1e-3f);
}

// Where a press begins decides who owns the gesture; where it ends does not matter. The first drag
// starts on the button and leaves the archer alone although it is released over open screen, and
// the second starts on open screen and shoots although it ends on the button.
TEST_F(AimTest, PressOnAScreenControlIsNotTakenAndItsReleaseDoesNotShoot) {
    LoadLevel();
    Land();
    const glm::vec3 before = AimPoint().Position();
    host->Pointer().Drag(NextFrame(), {50, 50}, {400, 700}, 10);  // leaves the button
    Step(14);
    EXPECT_FALSE(Aim().MouseDown());
    EXPECT_FALSE(Aim().IsAiming());
    EXPECT_EQ(Aim().LaunchNumber(), 0);
    EXPECT_EQ(Aim().CurrentRope(), nullptr);
    // Only x and y are compared, because the aim point's z keeps moving with the walking archer.
    EXPECT_NEAR(AimPoint().Position().x, before.x, 1e-4f);
    EXPECT_NEAR(AimPoint().Position().y, before.y, 1e-4f);

    // A press elsewhere whose release lands on the button still shoots.
    host->Pointer().Drag(NextFrame(), {300, 500}, {50, 50}, 10);
    Step(14);
    EXPECT_EQ(Aim().LaunchNumber(), 1);
    EXPECT_NE(Aim().CurrentRope(), nullptr);
}

TEST_F(AimTest, AShotLaunchesTheArrowAndNocksAFreshOne) {
    LoadLevel();
    Land();
    // Fetched before the shot, because afterwards the launched arrow and the new one share a name.
    // For the same reason the fresh arrow is looked up under the hand and not in the whole level.
    engine::GameObject* nocked = Find("Arrow");
    ShootAt(TargetNamed("Woman").GetNode().Position());
    ASSERT_TRUE(Aim().HasHookAttachment());
    EXPECT_EQ(Aim().HookAttachment().GetGameObject(), Find("Woman"));
    EXPECT_EQ(nocked->GetNode().Parent(), nullptr) << "the launched arrow leaves the hand";
    std::vector<engine::MeshRenderer*> renderers;
    nocked->GetComponents(renderers);
    ASSERT_EQ(renderers.size(), 2u);
    for (auto* r : renderers) EXPECT_FALSE(r->Enabled());
    engine::Node* freshNode = Find("Hand")->GetNode().Find("Arrow");
    ASSERT_NE(freshNode, nullptr);
    engine::GameObject* fresh = &freshNode->Owner();
    EXPECT_NE(fresh, nocked);
    EXPECT_NEAR(glm::length(fresh->GetNode().LocalPosition() - glm::vec3(0, -0.05f, 0.05f)), 0.0f,
                1e-5f);
    EXPECT_TRUE(fresh->GetComponent<engine::MeshRenderer>()->Enabled());
    Step(15);
    EXPECT_NEAR(glm::length(nocked->GetNode().Position() - Aim().ArrowDestination()), 0.0f, 1e-3f)
        << "the arrow lands on the hit point after 0.2 s";
}

// Follows one rope through its life. The first shot makes it and pins one end; the second pins the
// other end and returns the launch number to 0 while the rope stays current; the pull then brings
// the merge. A launch number of 1 thus means that a rope is waiting for its second end.
TEST_F(AimTest, TwoShotsPinACoupleThatMerges) {
    LoadLevel();
    Land();
    std::vector<game::Target*> first, second;
    std::vector<FlyLikesPanelMerge> merges;
    std::vector<long long> secondFrames, mergeFrames;
    engine::GameObject& owner = Player();
    game::RopePair::FirstObjectAttached.Add(owner, [&](game::Target* t) { first.push_back(t); });
    game::RopePair::SecondObjectAttached.Add(owner, [&](game::Target* t) {
        second.push_back(t);
        secondFrames.push_back(host->Frame());
    });
    game::RopePair::PairMerged.Add(owner, [&](FlyLikesPanelMerge m) {
        merges.push_back(m);
        mergeFrames.push_back(host->Frame());
    });

    ShootAt(TargetNamed("Woman").GetNode().Position());
    game::Rope* rope = Aim().CurrentRope();
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(Aim().LaunchNumber(), 1);
    EXPECT_EQ(rope->GetNode().Parent(), &Player().GetNode());
    EXPECT_EQ(rope->Att2()->GetNode().Parent(), &Player().GetNode());
    EXPECT_NEAR(
        glm::length(rope->Att2()->GetNode().Position() - Find("Attachment")->GetNode().Position()),
        0.0f, 1e-4f);
    Step(60);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], &TargetNamed("Woman"));
    EXPECT_EQ(rope->Att1()->GetNode().Parent(), &Find("Woman")->GetNode());

    ShootAt(TargetNamed("Man").GetNode().Position());
    EXPECT_EQ(Aim().LaunchNumber(), 0);
    EXPECT_EQ(Aim().CurrentRope(), rope);
    Step(150);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], &TargetNamed("Man"));
    EXPECT_EQ(rope->Att2()->GetNode().Parent(), &Find("Man")->GetNode());
    ASSERT_EQ(merges.size(), 1u);
    EXPECT_EQ(merges[0], FlyLikesPanelMerge::normal);
    EXPECT_NEAR(static_cast<double>(mergeFrames[0] - secondFrames[0]), 60.0, 2.0)
        << "the merge follows the second end's arrival by the 1 s pull";
    EXPECT_TRUE(rope->IsAlive()) << "a merged couple stays tied";

    // The third shot starts a new rope beside the old one.
    ShootAt(TargetNamed("Woman").GetNode().Position());
    EXPECT_NE(Aim().CurrentRope(), rope);
    EXPECT_TRUE(rope->IsAlive());
}

// A shot that hits nothing still makes a rope and still raises the first-attached event, but with
// a null target, so listeners must accept null.
TEST_F(AimTest, AShotBeforeAnyHitFliesAlongTheSightLineAndPinsNothing) {
    LoadLevel();
    Land();
    std::vector<game::Target*> first;
    game::RopePair::FirstObjectAttached.Add(Player(), [&](game::Target* t) { first.push_back(t); });
    // Up and to the side, where nothing stands.
    const glm::vec2 empty = PointerToward({-2, 30, 40});
    // Read before the tap, while the archer goes on walking for the two frames of the shot. At 5
    // units a second at most that is about 0.17 units, within the 0.3 allowed below.
    const glm::vec3 eye = Find("Main Camera")->GetNode().Position();
    Tap(empty);
    Step(2);
    ASSERT_FALSE(Aim().HasHookAttachment());
    game::Rope* rope = Aim().CurrentRope();
    ASSERT_NE(rope, nullptr);
    Step(60);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], nullptr);
    engine::Node& end = rope->Att1()->GetNode();
    EXPECT_EQ(end.Parent(), nullptr) << "the end hangs where it flew";
    EXPECT_NEAR(glm::length(end.Position() - eye), game::CharacterAim::kNoHitShotDistance, 0.3f);
}

TEST_F(AimTest, DeathShowsTheLostPanelOnceAndStopsTheWalk) {
    // Two gate posts that the archer walks into in the same step.
    LoadLevel(R"(
  { "name": "Gate Post L", "tag": "gate", "position": [-0.3, 1, 8],
    "components": [{ "type": "BoxCollider", "fields": { "_size": [0.4, 2, 0.4] } }] },
  { "name": "Gate Post R", "tag": "gate", "position": [0.3, 1, 8],
    "components": [{ "type": "BoxCollider", "fields": { "_size": [0.4, 2, 0.4] } }] })");
    Land();
    auto& panel = *Find("Finish Panel")->GetComponent<game::FinishGroup>();
    // Two seconds of walking would cover 10 units, so the archer meets the posts, whose near faces
    // are at z = 7.8, before they are over. A count of 1 shows that two hits in one step make one
    // death; the direct call below repeats the check for a later one.
    Step(120);
    ASSERT_TRUE(Aim().IsDead());
    EXPECT_EQ(panel.ShowCount(), 1);
    EXPECT_FALSE(Aim().IsSpawned());
    Aim().InvokeDeath();
    EXPECT_EQ(panel.ShowCount(), 1);
    Step(30);  // thrown back
    const float z = Player().GetNode().Position().z;
    EXPECT_LT(z, 7.5f - 1.0f);
    host->Pointer().At(NextFrame(), true, {360, 640});
    Step(60);
    EXPECT_NEAR(Player().GetNode().Position().z, z, 1e-4f) << "a dead archer walks no more";
    EXPECT_FALSE(Aim().IsAiming()) << "nor aims";
}

// Dying one second into the entry shows the panel but does not cancel the entry: after 190 frames,
// past its 3 s, the archer still counts as spawned. A death on the walk, by contrast, leaves the
// spawned state cleared.
TEST_F(AimTest, DeathDuringTheEntryReportsNoProgressAndTheEntryStillEnds) {
    LoadLevel();
    Step(60);
    Aim().InvokeDeath();
    EXPECT_FLOAT_EQ(Aim().GetProgress(), 0.0f);
    EXPECT_EQ(Find("Finish Panel")->GetComponent<game::FinishGroup>()->ShowCount(), 1);
    Step(130);
    EXPECT_TRUE(Aim().IsSpawned());
}

// GetTime both reads and stops the clock, so each case loads the level anew. The result is whole
// seconds modulo 60: 302 frames of a quarter second are 75.5 s and give 15. The two extra quarters
// keep the clock half a second away from a whole number, where one frame more or less could change
// the result.
TEST_F(AimTest, TimeIsTheSecondsWithinTheMinuteAndStopsTheClock) {
    struct Case {
        int quarterSeconds;
        int seconds;
    };
    for (const Case c : {Case{4 * 59 + 2, 59}, Case{4 * 75 + 2, 15}, Case{4 * 120 + 2, 0}}) {
        SCOPED_TRACE(c.quarterSeconds);
        LoadLevel();
        Step(1);  // set-up starts the clock
        for (int i = 0; i < c.quarterSeconds; ++i) host->RunFrame(0.25f);
        EXPECT_EQ(Aim().GetTime(), c.seconds);
        for (int i = 0; i < 8; ++i) host->RunFrame(0.25f);
        EXPECT_EQ(Aim().GetTime(), c.seconds) << "the clock stays stopped";
    }
}

TEST_F(AimTest, RopeFlightEndsCoolingAtOnceAndRemovesTheRope) {
    LoadLevel();
    Land();
    ShootAt(TargetNamed("Woman").GetNode().Position());
    ASSERT_TRUE(Aim().IsAiming());
    const engine::Handle<game::Rope> rope(Aim().CurrentRope());  // freed once removed
    ASSERT_TRUE(rope.IsAlive());
    Aim().ActivateRopeFly();
    EXPECT_FALSE(Aim().IsAiming()) << "no 1.5 s wait";
    EXPECT_TRUE(Find("Lava Camera")->ActiveSelf());
    EXPECT_FALSE(Aim().IsSpawned());
    const float z = Player().GetNode().Position().z;
    Step(60);
    EXPECT_NEAR(Player().GetNode().Position().z, z, 1e-4f);
    // With the 60 frames above this makes 121, just over two seconds, by which time control has
    // come back and the rope is gone.
    Step(61);
    EXPECT_TRUE(Aim().IsSpawned());
    EXPECT_FALSE(Find("Lava Camera")->ActiveSelf());
    EXPECT_FALSE(rope.IsAlive());
    EXPECT_EQ(Aim().CurrentRope(), nullptr);
    EXPECT_EQ(Aim().LaunchNumber(), 0);
}

TEST_F(AimTest, HandOverToTheFinaleStopsAimingAndWalking) {
    LoadLevel();
    Land();
    Aim().ActivateFly();
    auto* fly = Player().GetComponent<game::CharacterFly>();
    EXPECT_TRUE(fly->Enabled());
    EXPECT_FALSE(Aim().Enabled());
    const float z = Player().GetNode().Position().z;
    host->Pointer().At(NextFrame(), true, {360, 640});
    Step(30);
    EXPECT_FALSE(Aim().IsAiming());
    EXPECT_NEAR(Player().GetNode().Position().z, z, 1e-4f);
}

// One end is pinned and the launch number is 1, so the free end still ties the rope to the archer.
// The hand-over must drop that rope and reset the number, or the next shot would count as its
// second end.
TEST_F(AimTest, ARopeWaitingForItsSecondEndIsLetGoAtTheHandOver) {
    LoadLevel();
    Land();
    ShootAt(TargetNamed("Woman").GetNode().Position());
    ASSERT_NE(Aim().CurrentRope(), nullptr);
    ASSERT_EQ(Aim().LaunchNumber(), 1);
    Aim().ActivateFly();
    Step(1);
    EXPECT_EQ(Aim().CurrentRope(), nullptr) << "it would drag the archer back out of its flight";
    EXPECT_EQ(Aim().LaunchNumber(), 0);
}

}  // namespace
}  // namespace aimtest
