/*
 * Drives a RoutineRunner by hand to pin down how routines start, wait, nest, stop, fail and are
 * freed. Start runs a routine up to its first wait, and each Step then resumes those whose wait is
 * over, so most of the expected counts are one for the start plus one for each step. The clock is
 * moved on before each step, because waits in seconds read it, and as it is shared static state
 * the fixture resets it around each test. Routines hold the tests' counters by reference, so those
 * have to outlive the last step.
 */
#include "loop/routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/log.h"
#include "loop/time.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Lives in a coroutine frame and counts its own destruction, to see when frames are freed.
struct FrameProbe {
    // Written to when the coroutine frame is freed, so the routine has to be gone before the
    // counter is. A copy of the probe would count its own end as well.
    int* freed;
    ~FrameProbe() { ++*freed; }
};

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override { Time::ResetClocks(); }
    void TearDown() override { Time::ResetClocks(); }

    // The clock moves before the step, so a wait sees the time of the frame it is resumed in.
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            Time::BeginFrame(kFrame);
            runner.Step();
        }
    }

    RoutineRunner runner;
};

Routine Ticker(int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame();
    }
}

// The loop never ends by itself, so the probe is destroyed only when the runner frees the frame.
Routine ProbedTicker(int& ticks, int& freed) {
    FrameProbe probe{&freed};
    for (;;) {
        ++ticks;
        co_await NextFrame();
    }
}

TEST_F(RoutineTest, FirstStepRunsInsideStartAndEachStepResumesOnce) {
    int ticks = 0;
    RoutineHandle h = runner.Start(Ticker(ticks));
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(runner.IsRunning(h));
    Frames(3);
    // One tick inside Start and one for each of three steps.
    EXPECT_EQ(ticks, 4);

    // A routine with no wait is over inside Start and leaves nothing behind.
    bool ran = false;
    auto instant = [](bool& flag) -> Routine {
        flag = true;
        co_return;
    };
    // The handle tests false, as there is nothing left to stop or ask about.
    EXPECT_FALSE(runner.Start(instant(ran)));
    EXPECT_TRUE(ran);
    // Only the ticker from above.
    EXPECT_EQ(runner.Count(), 1);
}

TEST_F(RoutineTest, NextFrameWaitEndsAtTheFollowingStep) {
    std::vector<int> seen;
    auto twoSteps = [](std::vector<int>& out) -> Routine {
        out.push_back(1);
        co_await NextFrame();
        out.push_back(2);
    };
    RoutineHandle h = runner.Start(twoSteps(seen));
    EXPECT_EQ(seen, std::vector<int>{1});
    Frames();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    // The second step ran off the end of the routine, which makes its handle stale.
    EXPECT_FALSE(runner.IsRunning(h));
    EXPECT_EQ(runner.Count(), 0);
}

// The wait is taken by value and moved on, so it lives in the coroutine frame and not in the
// caller's temporaries.
Routine WaitThenSet(InstructionAwaiter wait, bool& done) {
    co_await std::move(wait);
    done = true;
}

TEST_F(RoutineTest, SecondsWaitsFollowTheirClock) {
    // Frames of 1/60 s. A float 1/60 is a hair above the real value, so a wait of exactly
    // N frames of time ends on frame N, not N+1.
    struct Case {
        const char* name;
        bool gameTime;
        float scale;
        float seconds;
        int endFrame;  // first frame at which the routine goes on; -1 for never
    };
    // At 60 frames a second, 0.5 s is 30 frames. At quarter speed one second of game time takes
    // four real ones, so 240 frames. A wait of zero still suspends and ends on frame 1.
    const Case cases[] = {
        {"game time at normal speed", true, 1.0f, 0.5f, 30},
        {"game time at quarter speed", true, 0.25f, 1.0f, 240},
        {"real time ignores the scale", false, 0.25f, 1.0f, 60},
        {"zero seconds is the next frame", true, 1.0f, 0.0f, 1},
        {"frozen game time never ends", true, 0.0f, 0.1f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Time::ResetClocks();
        Time::SetTimeScale(c.scale);
        // A runner for each case, so the frozen routine, which never ends, goes away with its own.
        RoutineRunner local;
        bool done = false;
        local.Start(
            WaitThenSet(c.gameTime ? WaitSeconds(c.seconds) : WaitRealSeconds(c.seconds), done));
        int endedAt = -1;
        // The limit of 400 is well past the longest wait of 240, so a wait still going by then is
        // taken as never ending.
        for (int frame = 1; frame <= 400 && endedAt < 0; ++frame) {
            Time::BeginFrame(kFrame);
            local.Step();
            if (done) endedAt = frame;
        }
        EXPECT_EQ(endedAt, c.endFrame);
    }
}

TEST_F(RoutineTest, WaitObjectIsPolledOncePerStepUntilDone) {
    struct Gate : WaitObject {
        int polls = 0;
        bool open = false;
        bool KeepWaiting() override {
            ++polls;
            return !open;
        }
    };
    // Shared, so the test can go on reading the poll count while the routine waits on the gate.
    auto gate = std::make_shared<Gate>();
    bool flag = false;
    std::vector<int> seen;
    auto waiter = [](std::shared_ptr<Gate> g, bool& f, std::vector<int>& out) -> Routine {
        co_await Instruction::Poll(g);
        out.push_back(1);
        co_await WaitUntil([&f] { return f; });
        out.push_back(2);
    };
    runner.Start(waiter(gate, flag, seen));
    EXPECT_EQ(gate->polls, 0);  // first poll is at the next step
    Frames(3);
    EXPECT_EQ(gate->polls, 3);
    EXPECT_TRUE(seen.empty());
    gate->open = true;
    Frames();
    EXPECT_EQ(seen, std::vector<int>{1});
    Frames(2);
    EXPECT_EQ(seen, std::vector<int>{1});
    flag = true;
    Frames();
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    // Three polls while shut and one that found it open. The later steps ask only the second
    // condition and leave the gate alone.
    EXPECT_EQ(gate->polls, 4);
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child start");
    co_await NextFrame();
    log.push_back("child end");
}

Routine InstantChild(std::vector<std::string>& log) {
    log.push_back("instant");
    co_return;
}

// The first child never waits, so the parent passes it without giving up the step. The second
// holds the parent until it has ended.
Routine Parent(std::vector<std::string>& log) {
    log.push_back("parent start");
    co_await InstantChild(log);
    co_await Child(log);
    log.push_back("parent end");
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheParentGoesOn) {
    std::vector<std::string> log;
    RoutineHandle h = runner.Start(Parent(log));
    // All of this happens inside Start, which runs down into the nested child as far as its first
    // wait.
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "instant", "child start"}));
    Frames();
    // The parent resumes in the same step in which its child finished.
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "instant", "child start", "child end",
                                             "parent end"}));
    EXPECT_FALSE(runner.IsRunning(h));
}

// Each routine carries a probe on the same counter, so the test sees the frames being freed as
// well as the ticking stop. Two routines share the name "a", and one call stops both.
TEST_F(RoutineTest, StopByHandleNameAndAll) {
    int a1 = 0, a2 = 0, b = 0, plain = 0, freed = 0;
    runner.Start(ProbedTicker(a1, freed), "a");
    runner.Start(ProbedTicker(a2, freed), "a");
    RoutineHandle hb = runner.Start(ProbedTicker(b, freed), "b");
    RoutineHandle hp = runner.Start(ProbedTicker(plain, freed));
    EXPECT_EQ(runner.Count(), 4);

    EXPECT_EQ(runner.Stop("a"), 2);
    EXPECT_EQ(freed, 2);  // outside a step the frames go at once
    EXPECT_EQ(runner.Stop(""), 0);
    EXPECT_EQ(runner.Stop("missing"), 0);
    Frames();
    // Each has only the tick from its start; the step after the stop did not reach them.
    EXPECT_EQ(a1 + a2, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(plain, 2);

    // A handle names one routine of one runner only.
    RoutineRunner other;
    EXPECT_FALSE(other.IsRunning(hb));
    EXPECT_FALSE(other.Stop(hb));

    EXPECT_TRUE(runner.Stop(hb));
    // The handle is stale after the first stop, so a second one reports that there was nothing to
    // do.
    EXPECT_FALSE(runner.Stop(hb));
    EXPECT_FALSE(runner.IsRunning(hb));
    EXPECT_TRUE(runner.IsRunning(hp));

    runner.StopAll();
    EXPECT_EQ(runner.Count(), 0);
    // Two stopped by name, one by handle and the last one here.
    EXPECT_EQ(freed, 4);
    Frames();
    // Two ticks each, as before: the final step resumed neither.
    EXPECT_EQ(b + plain, 4);
}

TEST_F(RoutineTest, RoutineCanStopItselfAndOthersMidStep) {
    struct Shared {
        RoutineRunner* runner;
        RoutineHandle self{};
        bool stopAnswer = false;
        bool ranPastStop = false;
        bool resumedAfterStop = false;
        int freed = 0;
    } s{&runner};
    auto selfStopper = [](Shared& st) -> Routine {
        FrameProbe probe{&st.freed};
        co_await NextFrame();
        st.stopAnswer = st.runner->Stop(st.self);
        st.ranPastStop = true;  // the frame lives on until the routine next waits
        co_await NextFrame();
        st.resumedAfterStop = true;
    };
    // The routine's first step returns at its wait without reading this field, so it is filled in
    // time for the next step, where the routine stops itself with it.
    s.self = runner.Start(selfStopper(s));
    int later = 0;
    runner.Start(Ticker(later));
    Frames();
    EXPECT_TRUE(s.stopAnswer);
    EXPECT_TRUE(s.ranPastStop);
    EXPECT_EQ(s.freed, 1);  // freed after the step
    // One tick at its start and one in the step in which the other routine stopped itself.
    EXPECT_EQ(later, 2);    // others in the same step carry on
    Frames();
    EXPECT_FALSE(s.resumedAfterStop);

    // Stopping everything from inside: routines later in the same step are not resumed,
    // and a routine started after the stop still runs.
    runner.StopAll();
    int first = 0, second = 0, fresh = 0, freed = 0;
    auto stopAll = [](RoutineRunner& r, int& ticks, int& freshTicks) -> Routine {
        co_await NextFrame();
        ++ticks;
        r.StopAll();
        r.Start(Ticker(freshTicks));
        co_await NextFrame();
        ++ticks;
    };
    runner.Start(stopAll(runner, first, fresh));
    runner.Start(ProbedTicker(second, freed));
    Frames();
    EXPECT_EQ(first, 1);
    // Only the tick from its start. It stood behind the stopper in the same step, so it was
    // stopped before its turn came.
    EXPECT_EQ(second, 1);
    EXPECT_EQ(freed, 1);
    // Started after the stop but inside the step, so it has had just the tick that Start gives.
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(runner.Count(), 1);
    Frames();
    // The stopper ran on to its next wait after stopping everything, but is never resumed from
    // there.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(fresh, 2);
}

TEST_F(RoutineTest, RoutineStartedDuringStepWaitsForTheNextStep) {
    int child = 0;
    // The new routine joins the runner while it is stepping. Resuming it in that same step would
    // give it two ticks in one frame.
    auto starter = [](RoutineRunner& r, int& ticks) -> Routine {
        co_await NextFrame();
        r.Start(Ticker(ticks));
    };
    runner.Start(starter(runner, child));
    Frames();
    EXPECT_EQ(child, 1);  // only its synchronous first step
    Frames();
    EXPECT_EQ(child, 2);
}

// Fails on its very first step, which means inside Start and not in a later Step.
struct ThrowingEnumerator : Enumerator {
    bool MoveNext() override { throw std::runtime_error("enumerator broke"); }
    Instruction Current() const override { return {}; }
};

TEST_F(RoutineTest, ThrowingRoutineIsLoggedAndEndedAlone) {
    LogCapture capture;
    int ticks = 0;
    runner.Start(Ticker(ticks));
    auto thrower = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    RoutineHandle h = runner.Start(thrower());
    // The exception does not leave Start: it is logged, and the caller gets a handle that tests
    // false.
    EXPECT_FALSE(runner.Start(std::make_unique<ThrowingEnumerator>()));
    EXPECT_EQ(capture.Count(LogLevel::Exception, "Routine: enumerator broke"), 1);

    Frames();
    EXPECT_EQ(capture.Count(LogLevel::Exception, "Routine: boom"), 1);
    EXPECT_FALSE(runner.IsRunning(h));
    EXPECT_EQ(runner.Count(), 1);
    Frames();
    // One from the start and two steps, one of them the step in which its neighbour threw.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(capture.Count(LogLevel::Exception), 2);
}

// Counts up to `limit` in steps of one frame.
struct CountTo : Enumerator {
    explicit CountTo(int n) : limit(n) {}
    int limit;
    int value = 0;
    // Counts before it compares, so a finished run leaves the value one past the limit. With a
    // limit of 2 it goes 1, 2, 3 and stops at 3.
    bool MoveNext() override { return ++value <= limit; }
    Instruction Current() const override { return Instruction::NextFrame(); }
    void Reset() override { value = 0; }
};

TEST_F(RoutineTest, ExplicitEnumeratorRunsResetsAndNests) {
    auto counter = std::make_shared<CountTo>(2);
    RoutineHandle h = runner.Start(counter, "count");
    EXPECT_EQ(counter->value, 1);
    Frames(2);
    EXPECT_FALSE(runner.IsRunning(h));
    EXPECT_EQ(counter->value, 3);

    // Without this the value would go on from 3 to 4, past the limit, and the new run would be
    // over inside Start.
    counter->Reset();
    runner.Start(counter);
    EXPECT_EQ(counter->value, 1);
    Frames(2);
    EXPECT_EQ(runner.Count(), 0);

    // The same shared enumerator in two runs is stepped by both and freed once.
    counter->Reset();
    runner.Start(counter);
    runner.Start(counter);
    // Each Start moved the one shared counter on by a step.
    EXPECT_EQ(counter->value, 2);
    runner.StopAll();

    // Awaited from a coroutine, it runs to its end before the coroutine goes on.
    bool after = false;
    auto nester = [](std::shared_ptr<Enumerator> e, bool& flag) -> Routine {
        co_await Instruction::Nested(std::move(e));
        flag = true;
    };
    counter->Reset();
    runner.Start(nester(counter, after));
    // Start brought the value to 1 and this step brings it to 2, still within the limit. The next
    // one ends the enumerator and resumes the coroutine in the same step.
    Frames();
    EXPECT_FALSE(after);
    Frames();
    EXPECT_TRUE(after);
}

TEST_F(RoutineTest, DestroyingTheRunnerFreesItsFrames) {
    // Declared outside the block, so the probe can still write to its counter while the runner is
    // being destroyed.
    int ticks = 0, freed = 0;
    std::vector<std::string> log;
    {
        RoutineRunner local;
        local.Start(ProbedTicker(ticks, freed));
        local.Start(Parent(log));  // suspended inside its nested child
    }
    EXPECT_EQ(freed, 1);
}

TEST_F(RoutineTest, EmptyInputsAreRefusedWithAnError) {
    LogCapture capture;
    // Made without a coroutine behind it, so there is nothing to run.
    Routine empty;
    EXPECT_FALSE(runner.Start(std::move(empty)));
    EXPECT_FALSE(runner.Start(std::unique_ptr<Enumerator>{}));
    EXPECT_FALSE(runner.Start(std::shared_ptr<Enumerator>{}));
    // One error for each of the three kinds of empty input, and none of them leaves an entry in
    // the runner.
    EXPECT_EQ(capture.Count(LogLevel::Error, "Routine:"), 3);
    EXPECT_EQ(runner.Count(), 0);
}

}  // namespace
}  // namespace engine
