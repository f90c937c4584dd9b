/*
 * Checks the engine's static clocks: how a frame length feeds scaled and real time, what a fixed
 * step reports, and how bad values are refused. The clocks are shared by the whole process, so the
 * fixture resets them before and after each test.
 */
#include "loop/time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "base/log.h"

namespace engine {
namespace {

class TimeTest : public ::testing::Test {
  protected:
    void SetUp() override { Time::ResetClocks(); }
    void TearDown() override { Time::ResetClocks(); }
};

TEST_F(TimeTest, FramesAdvanceScaledAndRealClocks) {
    Time::SetTimeScale(0.5f);
    Time::BeginFrame(0.1f);
    Time::BeginFrame(0.1f);
    EXPECT_EQ(Time::FrameCount(), 2);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
    // Two frames of 0.1 s make 0.2 s of real time, and half of that at this scale.
    EXPECT_NEAR(Time::UnscaledTime(), 0.2, 1e-6);
    EXPECT_NEAR(Time::GameTime(), 0.1, 1e-6);

    // A reset also restores the settings, so the scale of 0.5 is gone.
    Time::ResetClocks();
    EXPECT_EQ(Time::FrameCount(), 0);
    EXPECT_EQ(Time::GameTime(), 0);
    EXPECT_EQ(Time::UnscaledTime(), 0);
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_FLOAT_EQ(Time::FixedDeltaTime(), 1.0f / 60.0f);
    EXPECT_EQ(Time::TargetFrameRate(), 60);
    EXPECT_FALSE(Time::InFixedStep());
}

TEST_F(TimeTest, FixedStepAnswersTheFixedLengthWithoutMovingGameTime) {
    Time::SetFixedDeltaTime(0.02f);
    Time::BeginFrame(0.1f);
    const double before = Time::GameTime();
    Time::EnterFixedStep();
    EXPECT_TRUE(Time::InFixedStep());
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.02f);
    EXPECT_EQ(Time::GameTime(), before);
    Time::LeaveFixedStep();
    EXPECT_FALSE(Time::InFixedStep());
    // Leaving the step brings back the frame's own length.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.1f);
}

TEST_F(TimeTest, BadSettingsAreRefusedAndKeepTheOldValue) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Neither value is the default, so a setter that fell back to the default would be caught.
    Time::SetTimeScale(2.0f);
    Time::SetFixedDeltaTime(0.05f);
    LogCapture capture;
    for (float bad : {-1.0f, inf, nan}) {
        Time::SetTimeScale(bad);
        EXPECT_EQ(Time::TimeScale(), 2.0f) << bad;
    }
    for (float bad : {0.0f, -0.01f, inf, nan}) {
        Time::SetFixedDeltaTime(bad);
        EXPECT_EQ(Time::FixedDeltaTime(), 0.05f) << bad;
    }
    // Three bad scales and four bad step lengths.
    EXPECT_EQ(capture.Count(LogLevel::Error, "Time: "), 7);

    Time::SetTimeScale(0);  // freezing the game is allowed
    EXPECT_EQ(Time::TimeScale(), 0);

    // A broken frame length must not poison the clocks.
    Time::BeginFrame(nan);
    Time::BeginFrame(-1.0f);
    EXPECT_EQ(Time::UnscaledTime(), 0);
    // Bad frames are still counted, but add no time.
    EXPECT_EQ(Time::FrameCount(), 2);
    EXPECT_EQ(capture.Count(LogLevel::Error, "Time: "), 9);
}

}  // namespace
}  // namespace engine
