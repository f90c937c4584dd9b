/*
 * Checks the exception wrapper and its logging, the small helpers for clip lengths, random answers
 * and screen aspect, and the list of functions that run once at startup. Most of it needs no game;
 * only the aspect test loads scenes, because its result depends on a main camera. The wrapper and
 * the logging helper build the same text, a prefix, the type name and the message, so both are
 * checked against exact strings.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "base/screen.h"
#include "core/awake_static.h"
#include "core/catched_exception.h"
#include "core/utils.h"
#include "core_fixture.h"

namespace core_test {
namespace {

using engine::LogLevel;
using Korvane::Audio::AwakeStaticAttribute;
using Korvane::Audio::CatchedException;
using Korvane::Audio::Utils;

TEST(CatchedException, MessageNamesPrefixTypeAndMessageAndEachWrapAddsAMarker) {
    const std::out_of_range inner("index 7");
    const CatchedException once("Loader", inner);
    EXPECT_STREQ(once.what(), "Loader std::out_of_range - index 7");
    EXPECT_EQ(once.StackTrace(), "\n^^^");

    // Wrapping a wrapper uses its type name and its whole text as the inner message, so the chain
    // reads from the outermost inwards while the markers add up.
    const CatchedException twice("Outer", once);
    EXPECT_STREQ(twice.what(),
                 "Outer Korvane::Audio::CatchedException - Loader std::out_of_range - index 7");
    EXPECT_EQ(twice.StackTrace(), "\n^^^\n^^^");

    engine::LogCapture log;
    Utils::LogException(inner, "AudioController:");
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Exception);
    // A newline joins the message and the trace, and the trace begins with a newline of its own,
    // hence the blank line.
    EXPECT_EQ(log.Entries()[0].message, "AudioController: std::out_of_range - index 7\n\n^^^");
}

struct FakeClip {
    std::string name;
    float length;
};
// Stands in for an animator: the helper takes any type with these two methods. The second clip
// named Run has another length, to show that the first match wins.
struct FakeController {
    std::string Name() const { return "Hero"; }
    const std::vector<FakeClip>& Clips() const { return clips; }
    std::vector<FakeClip> clips{{"Idle", 1.5f}, {"Run", 0.8f}, {"Run", 9.0f}};
};

TEST(Utils, ClipLengthIsTheFirstExactNameMatchOrZeroWithAnError) {
    engine::LogCapture log;
    const FakeController hero;
    EXPECT_FLOAT_EQ(Utils::GetClipLength(hero, "Run"), 0.8f);
    EXPECT_FLOAT_EQ(Utils::GetClipLength(hero, "Idle"), 1.5f);
    EXPECT_EQ(log.Entries().size(), 0u);
    // Letter case counts, so this finds nothing and returns 0 with one error that names both the
    // controller and the clip.
    EXPECT_EQ(Utils::GetClipLength(hero, "run"), 0.0f);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].message, "Animator[Hero have no clip with name: run");
}

TEST(Utils, RandomBoolGivesBothAnswers) {
    int trues = 0;
    for (int i = 0; i < 200; ++i) trues += Utils::RandomBool() ? 1 : 0;
    EXPECT_GT(trues, 0);
    EXPECT_LT(trues, 200);
}

class AspectTest : public CoreTest {};

TEST_F(AspectTest, DeltaRunsFromZeroAtFourThirdsToOneAtSixteenNinths) {
    WriteScene("Cam", R"({"id": 1, "name": "Main Camera", "tag": "MainCamera"})");
    WriteScene("NoCam", R"({"id": 1, "name": "Main Camera"})");
    Load("Cam");
    struct Case {
        float width, height, expected;
    };
    const Case cases[] = {
        {1024, 768, 0.0f},   // 4:3
        {1920, 1080, 1.0f},  // 16:9
        {2560, 1080, 1.0f},  // wider
        {720, 1280, 0.0f},   // portrait, narrower than 4:3
        {1500, 1000, 0.375f},
    };
    // The result is the aspect's place between 4:3 and 16:9, held to 0 and 1. For 1500 x 1000 it
    // is (1.5 - 1.3333) / (1.7778 - 1.3333) = 0.375. Bounds given in reverse order must make no
    // difference.
    for (const Case& c : cases) {
        engine::Screen::SetSize({c.width, c.height});
        EXPECT_EQ(Utils::GetAspectDelta(), c.expected) << c.width << "x" << c.height;
        EXPECT_EQ(Utils::GetAspectDelta(16.0f / 9.0f, 4.0f / 3.0f), c.expected)
            << "swapped, " << c.width << "x" << c.height;
    }

    // Equal bounds would divide by zero.
    EXPECT_EQ(Utils::GetAspectDelta(1.5f, 1.5f), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error, "Utils.GetAspectDelta"), 1);

    // At 16:9 the answer would be 1, so the 0 below can only come from the scene having no camera
    // tagged as main.
    engine::Screen::SetSize({1920, 1080});
    Load("NoCam");
    EXPECT_EQ(Utils::GetAspectDelta(), 0.0f);
}

// The registered functions are plain pointers that can capture nothing, so they count their runs
// in globals.
int g_firstRuns = 0, g_secondRuns = 0, g_lateRuns = 0;
void Late() {
    ++g_lateRuns;
}
// Registers another function while the list is being run, so the list must cope with growing under
// its own loop.
void First() {
    ++g_firstRuns;
    AwakeStaticAttribute::Register(&Late);
}
void Second() {
    ++g_secondRuns;
}

TEST(AwakeStatic, EachRegisteredFunctionRunsOnce) {
    AwakeStaticAttribute::Register(&First);
    AwakeStaticAttribute::Register(&Second);
    AwakeStaticAttribute::RunAll();
    // The second run must repeat nothing. The late function may run in either pass, as long as it
    // runs exactly once.
    AwakeStaticAttribute::RunAll();
    AwakeStaticAttribute::Done<AwakeStaticAttribute>();
    EXPECT_EQ(g_firstRuns, 1);
    EXPECT_EQ(g_secondRuns, 1);
    EXPECT_EQ(g_lateRuns, 1);
}

}  // namespace
}  // namespace core_test
