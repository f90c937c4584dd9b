/*
 * Checks the random numbers, the log capture, the development-build flag and the UTF-8 decoder.
 * The first three are reached through static calls whose state outlives a single test. For that
 * reason the random tests seed before they draw, the log test counts inside its own captures, and
 * the flag test puts back the value it found. The decoder keeps no state, since the caller holds
 * the read position.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/build_info.h"
#include "base/log.h"
#include "base/random.h"
#include "base/utf8.h"

namespace {

TEST(Random, RangesKeepTheirEnds) {
    engine::Random::Seed(7);
    bool sawMin = false, sawTop = false;
    // With three possible values, 20000 draws make it practically impossible to miss either end by
    // chance.
    for (int i = 0; i < 20000; ++i) {
        const int v = engine::Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);  // the upper bound of an integer range is excluded
        sawMin |= v == 0;
        sawTop |= v == 2;
        const float f = engine::Random::Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
        const float u = engine::Random::Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_TRUE(sawMin && sawTop);
    // An empty range and a reversed one both return the first argument, with no division by a zero
    // or negative width.
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    EXPECT_EQ(engine::Random::Range(5, 2), 5);
    EXPECT_FLOAT_EQ(engine::Random::Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SeedRepeatsTheSequence) {
    auto draw = [] {
        std::vector<float> v;
        for (int i = 0; i < 8; ++i) v.push_back(engine::Random::Range(0.0f, 100.0f));
        return v;
    };
    engine::Random::Seed(42);
    const auto a = draw();
    engine::Random::Seed(42);
    EXPECT_EQ(a, draw());
    // A different seed must change the draws; otherwise a generator that ignored its seed would
    // pass the check above.
    engine::Random::Seed(43);
    EXPECT_NE(a, draw());
}

TEST(Log, CaptureSeesEveryLevelAndNests) {
    engine::LogCapture outer;
    {
        engine::LogCapture inner;
        engine::Log::Info("StorageModule: Init");
        engine::Log::Warning("w");
        // The second argument of an error is kept apart as the entry's context, while for an
        // exception it is added to the message after a newline.
        engine::Log::Error("[MonoSingleton] oops", "Root/Child");
        engine::Log::Exception("boom", "stack line");
        EXPECT_EQ(inner.Count(engine::LogLevel::Info, "Init"), 1);
        EXPECT_EQ(inner.Count(engine::LogLevel::Error, "[MonoSingleton]"), 1);
        EXPECT_EQ(inner.Entries()[2].context, "Root/Child");
        EXPECT_EQ(inner.Entries()[3].message, "boom\nstack line");
    }
    engine::Log::Info("after");
    // The inner capture does not hide entries from the outer one, which sees the four inner
    // entries and the one logged after.
    EXPECT_EQ(outer.Entries().size(), 5u);
}

TEST(BuildInfo, DevelopmentFlagCanBeOverriddenAndRestored) {
    const bool configured = engine::BuildInfo::ConfiguredDevelopmentBuild();
    EXPECT_EQ(engine::BuildInfo::IsDevelopmentBuild(), configured);
    // Flipping the configured value makes the test meaningful in either kind of build.
    engine::BuildInfo::SetDevelopmentBuildForTests(!configured);
    EXPECT_EQ(engine::BuildInfo::IsDevelopmentBuild(), !configured);
    engine::BuildInfo::SetDevelopmentBuildForTests(configured);
}

}  // namespace

namespace {

TEST(Utf8, WellFormedTextOnly) {
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"heart", true},
        {"\xC3\xA9t\xC3\xA9", true},       // two-byte forms
        {"\xE2\x9D\xA4", true},            // a heart, three bytes
        {"\xF0\x9F\x8F\xB9", true},        // a bow and arrow, four bytes
        {"\xE2\x9D", false},               // cut short
        {"\xC3\x28", false},               // bad continuation byte
        {"\xC0\xAF", false},               // overlong '/'
        {"\xED\xA0\x80", false},           // a surrogate
        {"\xF4\x90\x80\x80", false},       // past U+10FFFF
        {"\xFF", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Utf8::IsValid(c.text), c.valid) << c.text;

    // A bad byte is stepped over one at a time, so decoding always moves on.
    const std::string mixed = "a\xFF\xE2\x9D\xA4";
    // The position goes from 0 to 1 past the letter, to 2 past the bad byte although the call
    // returns false, and then to 5 past the three-byte heart, which is the end of the text.
    std::size_t pos = 0;
    char32_t cp = 0;
    EXPECT_TRUE(engine::Utf8::Next(mixed, pos, cp));
    EXPECT_EQ(cp, U'a');
    EXPECT_FALSE(engine::Utf8::Next(mixed, pos, cp));
    EXPECT_EQ(pos, 2u);
    EXPECT_TRUE(engine::Utf8::Next(mixed, pos, cp));
    EXPECT_EQ(cp, U'\u2764');
    EXPECT_EQ(pos, mixed.size());
}

}  // namespace
