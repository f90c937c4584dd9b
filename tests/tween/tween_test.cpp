/*
 * Builds nodes in a headless world, starts tweens on them, steps a counted number of frames and
 * compares positions, rotations, scales and callback counts with worked values. Durations turn
 * into frames at 60 per second, so a check one frame before the end and another on it pin down the
 * frame of completion. The fixture installs its tween system in the host's loop before a test body
 * runs, and apart from a completing kill the tweens advance inside Step. The last test does
 * without the fixture to cover a world that has no tween system.
 */
#include "tween/tween.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <vector>

#include "app/headless_host.h"
#include "base/log.h"
#include "loop/time.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "scene/world.h"
#include "tween/node_tweens.h"
#include "tween/tween_system.h"

namespace engine {
namespace {

// A world stepped at 60 frames per second with tweens at the frame's Tweens stage.
class TweenTest : public ::testing::Test {
  protected:
    // Both members exist by the time Install runs. `host` is declared before `tweens`, so the
    // system is destroyed first, while the host it was installed in is still there.
    TweenTest() { tweens.Install(host.Loop()); }

    // The test gets a plain reference and does not own the object, so the reference is good only
    // while the object lives.
    Node& NewNode(const glm::vec3& position = glm::vec3(0.0f)) {
        Node& node = GameObject::Create("Tweened")->GetNode();
        node.SetPosition(position);
        return node;
    }
    void Step(int frames = 1) { host.Step(frames); }

    heartstring::HeadlessHost host;
    TweenSystem tweens;
};

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_LT(glm::length(a - b), tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                             << b.x << ", " << b.y << ", " << b.z << ")";
}

// A quaternion and its negative stand for the same rotation, so the sign of the dot product is
// dropped. The dot is the cosine of half the angle between the two, which makes the limit about
// half a degree.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
    EXPECT_GT(std::abs(glm::dot(a, b)), 1.0f - 1e-5f)
        << "Euler " << QuatToEuler(a).x << ", " << QuatToEuler(a).y << ", " << QuatToEuler(a).z
        << " vs " << QuatToEuler(b).x << ", " << QuatToEuler(b).y << ", " << QuatToEuler(b).z;
}

TEST_F(TweenTest, ZeroDurationLandsOnTheNextUpdateNotAtOnce) {
    Node& node = NewNode({1, 2, 3});
    int completed = 0;
    const TweenHandle h = Tween::MoveX(node, 0.0f, 0.0f).OnComplete([&] { ++completed; });

    // Creating the tween has not touched the node, even with no time to wait; the value and the
    // callback both come with the next step.
    ExpectNear(node.Position(), {1, 2, 3});
    EXPECT_TRUE(h.IsAlive());
    Step();
    ExpectNear(node.Position(), {0, 2, 3});
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsAlive());
}

// The delay is 30 frames. The start is read when it ends, at z = 4, so half of the one-second run
// gives 4 + (10 - 4) * 0.5 = 7. A start read at creation would give 5.
TEST_F(TweenTest, TweensStartFromWhereTheTargetIsWhenTheirDelayEnds) {
    Node& node = NewNode();
    Tween::MoveZ(node, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
    Step(15);
    node.SetPosition({0, 0, 4});  // something else moves it during the delay
    Step(15);
    ExpectNear(node.Position(), {0, 0, 4});
    Step(30);
    ExpectNear(node.Position(), {0, 0, 7});
}

// Out-quad at half time is 1 - (1 - 0.5)^2 = 0.75. The relative tween ends at 2 + 5 = 7, not at 5,
// and passes 5.75 halfway.
TEST_F(TweenTest, DefaultEaseIsOutQuadAndRelativeEndsAddToTheStart) {
    Node& a = NewNode();
    Node& b = NewNode({0, 2, 0});
    Tween::MoveX(a, 1.0f, 1.0f);
    Tween::LocalMoveY(b, 5.0f, 1.0f).SetRelative();
    Step(30);
    EXPECT_NEAR(a.Position().x, 0.75f, 1e-4f);  // out-quad at half time
    EXPECT_NEAR(b.Position().y, 2.0f + 5.0f * 0.75f, 1e-4f);
    Step(30);
    EXPECT_NEAR(b.Position().y, 7.0f, 1e-4f);
}

TEST_F(TweenTest, YoyoEndsWhereItsLastRunEnds) {
    // The wing flap: 0.1 s turns added to the wing's pose, back and forth.
    struct Case {
        int runs;
        bool endsTurned;
    };
    // An odd number of runs finishes on an outward run and stays turned; an even number finishes
    // on a return and is back at rest.
    for (const Case& c : {Case{15, true}, Case{4, false}}) {
        Node& wing = NewNode();
        wing.SetLocalEulerAngles({-90, 0, 0});
        const glm::quat rest = wing.LocalRotation();
        // The added turn is the right-hand factor, so it is about the wing's own axes after the
        // -90 degree pose, not about the parent's.
        const glm::quat turned = rest * EulerToQuat({0, 0, -80});
        int completed = 0;
        Tween::RotateBy(wing, {0, 0, -80}, 0.1f).SetLoops(c.runs, LoopType::Yoyo).OnComplete([&] {
            ++completed;
        });

        Step(12);  // two runs: out and back
        ExpectSameRotation(wing.LocalRotation(), rest);
        // A run is 6 frames. With the 12 already stepped this stops at 6 * runs - 1, which is
        // frame 89 of 90 or 23 of 24, the last one before completion.
        Step(6 * c.runs - 13);
        EXPECT_EQ(completed, 0) << c.runs;
        Step();
        EXPECT_EQ(completed, 1) << c.runs;
        ExpectSameRotation(wing.LocalRotation(), c.endsTurned ? turned : rest);
        // Another half second must neither complete the tween again nor start a further run.
        Step(30);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, EndlessLoopsRestartOrComeBack) {
    struct Case {
        LoopType type;
        float at1_25s, at10_25s, at11_25s;
    };
    // A loop count of -1 runs without end. At 1.25 s the second run is a quarter through: Restart
    // shows 0.25, Yoyo is on its way back at 1 - 0.25 = 0.75. At 10.25 s ten whole runs are over
    // and Yoyo is going out again, at 11.25 s it is coming back.
    for (const Case& c : {Case{LoopType::Restart, 0.25f, 0.25f, 0.25f},
                          Case{LoopType::Yoyo, 0.75f, 0.25f, 0.75f}}) {
        Node& node = NewNode();
        const TweenHandle h =
            Tween::MoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, c.type);
        Step(75);
        EXPECT_NEAR(node.Position().x, c.at1_25s, 1e-3f);
        Step(540);
        EXPECT_NEAR(node.Position().x, c.at10_25s, 1e-3f);
        Step(60);
        EXPECT_NEAR(node.Position().x, c.at11_25s, 1e-3f);
        EXPECT_TRUE(h.IsAlive());
        // The tween would not end by itself, so it is stopped before the next case starts.
        h.Kill();
    }
}

TEST_F(TweenTest, SpeedBasedDurationIsTheDistanceOverTheSpeed) {
    // A rope end flying 7 units at 35 units per second takes 0.2 s, 12 frames.
    Node& end = NewNode({0, 1, 0});
    int arrived = 0;
    // With SetSpeedBased the third argument is read as units per second instead of seconds. The
    // distance is taken from the node's position to the end, here 7.
    Tween::Move(end, {0, 1, 7}, 35.0f).SetSpeedBased().SetEase(Ease::Linear).OnComplete([&] {
        ++arrived;
    });
    Step(6);
    ExpectNear(end.Position(), {0, 1, 3.5f});
    // Eleven frames in all, one short of arrival.
    Step(5);
    EXPECT_EQ(arrived, 0);
    Step();
    EXPECT_EQ(arrived, 1);
    ExpectNear(end.Position(), {0, 1, 7});
}

// KillAll picks tweens by target, so the three on `node` go and the one on `other` runs on to its
// end. No completion callback runs for the killed ones.
TEST_F(TweenTest, KillingANodesTweensLeavesValuesWhereTheyStand) {
    Node& node = NewNode();
    Node& other = NewNode();
    int completed = 0;
    Tween::MoveX(node, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    Tween::Scale(node, 3.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // A delayed call has no node of its own. SetTarget ties it to the object, which is why KillAll
    // counts three and not two.
    Tween::Delay(1.0f, [&] { ++completed; }).SetTarget(node.Owner());
    Tween::MoveX(other, 10.0f, 1.0f);
    Step(30);

    EXPECT_EQ(Tween::KillAll(node), 3);
    // Halfway through linear runs: x from 0 to 10 stands at 5, scale from 1 to 3 stands at 2.
    ExpectNear(node.Position(), {5, 0, 0});
    ExpectNear(node.LocalScale(), {2, 2, 2});
    Step(60);
    ExpectNear(node.Position(), {5, 0, 0});
    ExpectNear(node.LocalScale(), {2, 2, 2});
    EXPECT_EQ(completed, 0);
    ExpectNear(other.Position(), {10, 0, 0});
    // Killed tweens and the finished one on `other` have all left the system by now.
    EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, UnscaledTweensIgnoreTheTimeScaleAndScaledOnesStretch) {
    Node& scaled = NewNode();
    Node& unscaled = NewNode();
    bool scaledDone = false, unscaledDone = false;
    Tween::MoveX(scaled, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { scaledDone = true; });
    Tween::MoveX(unscaled, 1.0f, 1.0f).SetEase(Ease::Linear).SetUnscaled().OnComplete([&] {
        unscaledDone = true;
    });
    // The scale is set after both tweens were made, so it has to act on tweens already running. At
    // 0.25 a one-second tween needs 4 s, or 240 frames: 60 + 179 is one short of that, and the
    // next step completes it.
    Time::SetTimeScale(0.25f);

    Step(60);
    EXPECT_TRUE(unscaledDone);
    EXPECT_NEAR(unscaled.Position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(scaled.Position().x, 0.25f, 1e-4f);
    Step(179);
    EXPECT_FALSE(scaledDone);
    Step();
    EXPECT_TRUE(scaledDone);
    EXPECT_NEAR(scaled.Position().x, 1.0f, 1e-5f);
}

TEST_F(TweenTest, DelayedCallFiresOnceAtItsTime) {
    int calls = 0, realCalls = 0;
    Tween::Delay(0.5f, [&] { ++calls; });
    // The lava's call runs on real time, so a frozen game still gets it.
    Time::SetTimeScale(0.0f);
    Tween::Delay(1.0f, [&] { ++realCalls; }).SetUnscaled();
    Step(60);
    EXPECT_EQ(realCalls, 1);
    EXPECT_EQ(calls, 0);

    Time::SetTimeScale(1.0f);
    Step(29);
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
    Step(120);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(realCalls, 1);
}

// Kill() drops a tween where it stands without its callback; Kill(true) puts it on its end value
// and runs the callback. Two of the three tweens are killed the second way, hence two calls.
TEST_F(TweenTest, HandlesStopOrCompleteTheirTweenAndEmptyOnesAreIgnored) {
    Node& stopped = NewNode();
    Node& completed = NewNode();
    Node& waiting = NewNode();
    int calls = 0;
    const TweenHandle stop =
        Tween::MoveX(stopped, 10.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++calls; });
    const TweenHandle done = Tween::MoveX(completed, 10.0f, 1.0f).OnComplete([&] { ++calls; });
    const TweenHandle later =
        Tween::MoveX(waiting, 10.0f, 1.0f).SetDelay(5.0f).OnComplete([&] { ++calls; });
    Step(30);

    stop.Kill();
    done.Kill(true);
    later.Kill(true);  // still in its delay: reads its start, then lands
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(stopped.Position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(completed.Position().x, 10.0f, 1e-5f);
    EXPECT_NEAR(waiting.Position().x, 10.0f, 1e-5f);
    EXPECT_FALSE(stop.IsAlive() || done.IsAlive() || later.IsAlive());

    done.Kill(true);  // an ended tween: nothing more happens
    TweenHandle().Kill(true);
    // Setters on an empty handle can still be chained, and the callback given here is dropped, so
    // the count stays at 2 afterwards.
    TweenHandle().SetEase(Ease::Linear).OnComplete([&] { ++calls; });
    Step(60);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(stopped.Position().x, 5.0f, 1e-4f);
}

TEST_F(TweenTest, ATweenWhoseTargetDiesStopsSilently) {
    Node& node = NewNode();
    int calls = 0, steps = 0;
    const TweenHandle move = Tween::MoveX(node, 10.0f, 1.0f).OnComplete([&] { ++calls; });
    // The number tween touches no node, so without SetTarget it would go on calling back after the
    // object is gone.
    Tween::Number(0.0f, 1.0f, 1.0f, [&](float) { ++steps; }).SetTarget(node.Owner());
    Step(10);
    const int stepsBefore = steps;

    LogCapture log;
    Destroy(&node.Owner());
    // The handle is dead straight after Destroy, before another frame has run.
    EXPECT_FALSE(move.IsAlive());
    Step(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(steps, stepsBefore);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(TweenTest, CompletionCallbacksChainTheNextTween) {
    // The taps counter: pops up to 1 in 0.2 s, then shrinks to 0 over 2 s.
    Node& text = NewNode();
    text.SetLocalScale(glm::vec3(0.0f));
    // Declared outside the callback and captured by reference, so the test can watch a tween that
    // is started in the middle of an update.
    TweenHandle shrink;
    Tween::Scale(text, 1.0f, 0.2f).OnComplete([&] { shrink = Tween::Scale(text, 0.0f, 2.0f); });
    Step(12);
    ExpectNear(text.LocalScale(), glm::vec3(1.0f));
    ASSERT_TRUE(shrink.IsAlive());
    Step();  // started during the last update: it first moves on this one
    EXPECT_LT(text.LocalScale().x, 1.0f);
    // Counting the step above this makes 120 frames, the full 2 s, so the chained tween loses no
    // frame by starting inside a callback.
    Step(119);
    ExpectNear(text.LocalScale(), glm::vec3(0.0f));
    EXPECT_FALSE(shrink.IsAlive());
}

TEST_F(TweenTest, CallbacksMayKillTweensDuringTheUpdate) {
    Node& node = NewNode();
    int steps = 0;
    TweenHandle self;
    // `self` is captured by reference and gets its value after the lambda is made. This works
    // because the first call comes in a later step, not during creation.
    self = Tween::Number(0.0f, 1.0f, 1.0f, [&](float) {
        ++steps;
        self.Kill();
    });
    // The first tween to end stops its sibling, which is later in the same update.
    Tween::MoveY(node, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { Tween::KillAll(node); });
    const TweenHandle sibling = Tween::MoveX(node, 1.0f, 1.0f).SetEase(Ease::Linear);
    Step(30);
    EXPECT_FALSE(sibling.IsAlive());
    EXPECT_NEAR(node.Position().x, 29.0f / 60.0f, 1e-4f);  // its last step was the frame before
    Step(60);
    EXPECT_EQ(steps, 1);
    EXPECT_NEAR(node.Position().x, 29.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(node.Position().y, 1.0f, 1e-5f);
}

TEST_F(TweenTest, NumberTweensReportEveryStepAndLandOnTheEnd) {
    std::vector<float> seen;
    bool done = false;
    Tween::Number(2.0f, 0.5f, 0.1f, [&](float v) { seen.push_back(v); }).OnComplete([&] {
        done = true;
    });
    // 0.1 s is 6 frames and gives exactly six values: none is reported at creation and the end
    // value is not sent twice.
    Step(6);
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_TRUE(done);
    // Exact equality, since the last value must be the given end and not a rounded blend.
    EXPECT_EQ(seen.back(), 0.5f);
    // The values fall from 2 to 0.5, so they are in ascending order when read backwards.
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
}

TEST_F(TweenTest, TurnsToAnglesGoTheShortestWayOrAllTheWay) {
    struct Case {
        RotateMode mode;
        glm::vec3 halfway;
    };
    // From 0 to 270 degrees the short way is -90, so halfway is -45; the long way passes 135. Both
    // finish in the same rotation.
    for (const Case& c :
         {Case{RotateMode::Shortest, {0, -45, 0}}, Case{RotateMode::AllTheWay, {0, 135, 0}}}) {
        Node& node = NewNode();
        Tween::Rotate(node, {0, 270, 0}, 1.0f, c.mode).SetEase(Ease::Linear);
        Step(30);
        ExpectSameRotation(node.Rotation(), EulerToQuat(c.halfway));
        Step(30);
        ExpectSameRotation(node.Rotation(), EulerToQuat({0, 270, 0}));
    }
}

TEST_F(TweenTest, TurnsAddedToTheRotationUseLocalOrWorldAxes) {
    const glm::quat base = EulerToQuat({0, 90, 0});
    struct Case {
        RotateSpace space;
        glm::vec3 by;
        glm::quat halfway, end;
    };
    // A turn about local axes is multiplied on the right of the base, one about world axes on the
    // left. The base is turned 90 degrees about y, so the node's z axis lies along the world's x
    // axis and the two orders give different results.
    const Case cases[] = {
        {RotateSpace::Local,
         {0, 0, 90},
         base * EulerToQuat({0, 0, 45}),
         base * EulerToQuat({0, 0, 90})},
        {RotateSpace::World,
         {0, 0, 90},
         EulerToQuat({0, 0, 45}) * base,
         EulerToQuat({0, 0, 90}) * base},
        // A whole turn goes round once instead of standing still.
        {RotateSpace::Local, {0, 360, 0}, base * EulerToQuat({0, 180, 0}), base},
    };
    for (const Case& c : cases) {
        Node& node = NewNode();
        node.SetRotation(base);
        Tween::RotateBy(node, c.by, 1.0f, c.space).SetEase(Ease::Linear);
        Step(30);
        ExpectSameRotation(node.Rotation(), c.halfway);
        Step(30);
        ExpectSameRotation(node.Rotation(), c.end);
    }
}

TEST_F(TweenTest, PunchSwingsTheScaleAndSettlesWhereItWas) {
    // The springboard's punch, and one that never dips below its start.
    struct Case {
        float elasticity;
        Ease ease;
        bool dipsBelow;
    };
    for (const Case& c : {Case{1.0f, Ease::OutElastic, true}, Case{0.0f, Ease::OutQuad, false}}) {
        Node& board = NewNode();
        board.SetLocalScale(glm::vec3(2.0f));
        bool done = false;
        Tween::PunchScale(board, glm::vec3(0.3f), 0.5f, 10, c.elasticity)
            .SetEase(c.ease)
            .OnComplete([&] { done = true; });
        // Both extremes begin at the resting scale, so `lowest` stays at 2 if the swing remains
        // above it.
        float lowest = 2.0f, highest = 2.0f;
        for (int i = 0; i < 30; ++i) {
            Step();
            lowest = std::min(lowest, board.LocalScale().y);
            highest = std::max(highest, board.LocalScale().y);
        }
        EXPECT_TRUE(done);
        ExpectNear(board.LocalScale(), glm::vec3(2.0f), 1e-5f);
        EXPECT_GT(highest, 2.1f);
        // The swing may overshoot the punch by up to half: 2 + 0.45 = 2.45. The bound is on the
        // added amount, not on a multiple of the scale of 2.
        EXPECT_LT(highest, 2.0f + 0.3f * 1.5f);
        EXPECT_EQ(lowest < 2.0f - 1e-4f, c.dipsBelow) << lowest;
    }
}

TEST_F(TweenTest, PathsRunFromTheNodeThroughTheirWaypoints) {
    // The swing across a lava pool: from the edge over the anchor to the far side.
    Node& player = NewNode({0, 0, 0});
    // The node's own position is the first point and is not listed. Both stretches span the same
    // distance, about 7.07 units, so at even speed the middle waypoint falls on half time, frame
    // 60.
    const std::vector<glm::vec3> waypoints{{0, 5, 5}, {0, 0, 10}};
    bool landed = false;
    Tween::Path(player, waypoints, 2.0f, 10).SetEase(Ease::Linear).OnComplete([&] {
        landed = true;
    });
    Step(60);
    ExpectNear(player.Position(), waypoints[0], 1e-3f);
    Step(60);
    EXPECT_TRUE(landed);
    ExpectNear(player.Position(), waypoints[1]);
}

TEST_F(TweenTest, BadArgumentsAreLoggedAndGiveNeutralTweens) {
    LogCapture log;
    Node& node = NewNode();
    int completed = 0;
    Tween::MoveX(node, 1.0f, -2.0f).OnComplete([&] { ++completed; });
    Tween::MoveY(node, 1.0f, 0.0f).SetSpeedBased().OnComplete([&] { ++completed; });
    Tween::MoveZ(node, 1.0f, 0.5f).SetLoops(-7).OnComplete([&] { ++completed; });
    // Only the empty path gives back an empty handle. The other three log an error and still make
    // a tween, and all four errors are there before a frame has run.
    EXPECT_FALSE(Tween::Path(node, {}, 1.0f).IsSet());
    EXPECT_EQ(log.Count(LogLevel::Error), 4);

    Step();
    EXPECT_EQ(completed, 2);  // the bad duration and the bad speed land on the first update
    // z is compared with itself, because the third tween is still under way on this frame.
    ExpectNear(node.Position(), {1, 1, node.Position().z});
    Step(30);
    EXPECT_EQ(completed, 3);  // the bad loop count plays once
}

// Uses TEST and not TEST_F, so no tween system is installed here.
TEST(TweenWithoutSystem, TweensAreRefusedAndHandlesIgnored) {
    // A bare world and loop: the game's host always installs a tween system.
    World world;
    FrameLoop loop(world);
    LogCapture log;
    Node& node = GameObject::Create("Lonely")->GetNode();
    const TweenHandle h = Tween::Move(node, {1, 1, 1}, 1.0f).SetEase(Ease::Linear);
    EXPECT_FALSE(h.IsSet());
    EXPECT_FALSE(Tween::Delay(1.0f, [] {}).IsSet());
    EXPECT_EQ(Tween::KillAll(node), 0);
    h.Kill(true);
    // Two errors, one for Move and one for Delay. KillAll and the calls on the empty handle add
    // none with this text.
    EXPECT_EQ(log.Count(LogLevel::Error, "no tween system"), 2);
}

}  // namespace
}  // namespace engine
