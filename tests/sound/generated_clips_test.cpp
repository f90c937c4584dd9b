// The clips that the build synthesizes: where the game finds them and whether they are fit
// to play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "clipgen/clips.h"
#include "sound/sound_fixture.h"
#include "sound/sound_resources.h"

namespace {

using namespace soundtest;

std::vector<std::string> Names(const std::vector<engine::AudioClipPtr>& clips) {
    std::vector<std::string> names;
    // Keeps the order of the clips and reads through each pointer, so the list must hold no null.
    for (const auto& c : clips) names.push_back(c->Name());
    return names;
}

TEST(GeneratedClips, TheGameFindsItsClipsInItsFolders) {
    const auto common = Names(engine::SoundResources::LoadFolder("Sounds/"));
    for (const char* name : {"Tandrelle", "shoot", "Tension", "Rubber", "Merge", "Whoosh", "Win",
                             "Lose", "Gate", "Swing", "PopupHit"})
        EXPECT_NE(std::find(common.begin(), common.end(), name), common.end()) << name;
    EXPECT_EQ(std::find(common.begin(), common.end(), "Yay"), common.end())
        << "the language folders are not part of the common one";
    const auto english = engine::SoundResources::LoadFolder("Sounds/MultiLanguage/English/");
    // The whole list is compared, so a second clip in this folder would fail here. Stopping on
    // failure also protects the access to the first element below.
    ASSERT_EQ(Names(english), (std::vector<std::string>{"Yay"}));
    EXPECT_EQ(english[0]->Channels(), 1);
}

TEST(GeneratedClips, EachClipIsAudibleWithoutClippingOrOffset) {
    struct Case {
        const char* path;
        // Both bounds are inclusive and in seconds.
        float minSeconds, maxSeconds;
    };
    const Case cases[] = {{"Sounds/Tandrelle", 20, 40},
                          {"Sounds/shoot", 0.3f, 1.5f},
                          {"Sounds/Tension", 0.4f, 2},
                          {"Sounds/Rubber", 0.2f, 1},
                          // The answers to events: short, since a page makes them at start-up.
                          {"Sounds/Merge", 0.3f, 2},
                          {"Sounds/Whoosh", 0.15f, 1},
                          {"Sounds/Win", 0.8f, 2},
                          {"Sounds/Lose", 0.6f, 2},
                          {"Sounds/Gate", 0.3f, 2},
                          {"Sounds/Swing", 0.3f, 2},
                          {"Sounds/PopupHit", 0.1f, 1},
                          {"Sounds/MultiLanguage/English/Yay", 0.3f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const engine::AudioClipPtr clip = engine::SoundResources::LoadClip(c.path);
        // A missing clip ends the test here, leaving the later paths unchecked, because everything
        // below reads through the pointer.
        ASSERT_NE(clip, nullptr);
        EXPECT_GE(clip->LengthSeconds(), c.minSeconds);
        EXPECT_LE(clip->LengthSeconds(), c.maxSeconds);
        const std::vector<float>& s = clip->Samples();
        float peak = 0;
        // Summed in double, as adding up the samples of a clip of 20 seconds or more in float
        // would lose small values and blur the mean. Peak and sum run over all channels together.
        double sum = 0;
        for (float x : s) {
            peak = std::max(peak, std::abs(x));
            sum += x;
        }
        // The lower limit on level catches a clip that is silent or nearly so, and the upper one
        // on peak keeps every sample clear of full scale.
        EXPECT_GT(Rms(s), 0.05f);
        EXPECT_LT(peak, 0.95f);
        // The mean of a centred wave is close to 0. A larger one is a constant offset, which would
        // be heard as a click when the clip starts or stops.
        EXPECT_LT(std::abs(sum / s.size()), 0.002);
        // Starting on silence, never on a step.
        EXPECT_LT(std::abs(s[0]), 0.05f);
    }
}

TEST(GeneratedClips, TandrelleLoopsWithoutAClick) {
    const engine::AudioClipPtr clip = engine::SoundResources::LoadClip("Sounds/Tandrelle");
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->Channels(), 2);
    const std::vector<float>& s = clip->Samples();
    const std::size_t frames = s.size() / 2;
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        double sum = 0;
        for (std::size_t i = 1; i < frames; ++i) {
            // Samples are interleaved, so the same channel's neighbour is two places back.
            // Comparing adjacent elements would measure the difference between left and right.
            const double d = s[2 * i + channel] - s[2 * (i - 1) + channel];
            sum += d * d;
        }
        // The RMS of the steps between neighbouring frames, of which there are one fewer than
        // frames.
        const double typical = std::sqrt(sum / (frames - 1));
        // When the clip loops, its first frame follows its last, so this jump is heard like any
        // other step. Measuring it against the clip's own steps makes the limit independent of
        // loudness: with a typical step of 0.01, a seam below 0.02 passes.
        const double seam = std::abs(s[channel] - s[2 * (frames - 1) + channel]);
        EXPECT_LT(seam, 2 * typical) << "the step from the last sample to the first";
    }
}

TEST(GeneratedClips, SynthesisIsTheSameEveryTime) {
    // Both calls run in one process, so state carried over from the first, such as a noise
    // generator that is not restarted, would make the second differ.
    EXPECT_EQ(clipgen::MakeShoot(), clipgen::MakeShoot());
    EXPECT_EQ(clipgen::MakeYay(), clipgen::MakeYay());
}

}  // namespace
