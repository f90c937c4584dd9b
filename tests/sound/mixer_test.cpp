// The mixer on its own: gains, resampling at a pitch, direction, loops and ramps.
#include <gtest/gtest.h>

#include <cmath>

#include "sound/mixer.h"
#include "sound/sound_fixture.h"

namespace {

using namespace soundtest;

constexpr int kRate = 48000;
// The limiter's ceiling at full scale, for the tests of voices played at full scale.
const engine::LimiterSettings kFullScale{1.0f, 1.0f, 0.15f};

engine::Voice& Start(engine::Mixer& mixer, engine::AudioClipPtr clip,
                     engine::VoiceId* id = nullptr) {
    const engine::VoiceId v = mixer.Acquire();
    if (id) *id = v;
    engine::Voice& voice = *mixer.Get(v);
    voice.clip = std::move(clip);
    return voice;
}

// Renders until the mixer has no voice left (or `limit` frames); the output, left and right.
std::vector<float> RenderAll(engine::Mixer& mixer, int limit = 10 * kRate,
                             engine::ListenerMix listener = {}) {
    std::vector<float> out;
    std::vector<float> block(2 * 256);
    for (int done = 0; done < limit && mixer.ActiveVoices() > 0; done += 256) {
        mixer.Render(block.data(), 256, listener);
        out.insert(out.end(), block.begin(), block.end());
    }
    return out;
}

TEST(Mixer, GainIsVolumeTimesGroupTimesListener) {
    struct Case {
        const char* name;
        float volume;
        float group;  // negative: no group
        float listener;
        bool mute;
        float expected;
    };
    const Case cases[] = {
        {"full", 1, -1, 1, false, 0.5f},
        {"source half", 0.5f, -1, 1, false, 0.25f},
        {"group quarter", 1, 0.25f, 1, false, 0.125f},
        {"all three", 0.5f, 0.5f, 0.5f, false, 0.0625f},
        {"group silent", 1, 0, 1, false, 0},
        {"muted", 1, -1, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Mixer mixer(kRate);
        engine::Voice& v = Start(mixer, ConstantClip(0.5f, 1.0f));
        v.volume = c.volume;
        v.mute = c.mute;
        if (c.group >= 0) v.group = engine::AudioMixerGroup::Create("bus", c.group);
        std::vector<float> out(2 * 128);
        mixer.Render(out.data(), 128, {false, c.listener});
        EXPECT_FLOAT_EQ(out[0], c.expected);
        EXPECT_FLOAT_EQ(out[255], c.expected);
    }
}

TEST(Mixer, MutedVoicesMoveOnAndHeldOnesStay) {
    // Muted: silent, but the position moves on. Paused or at pitch 0: silent, held.
    engine::Mixer mixer(kRate);
    engine::VoiceId muted, paused, frozen;
    Start(mixer, ConstantClip(0.5f, 1.0f), &muted).mute = true;
    Start(mixer, ConstantClip(0.5f, 1.0f), &paused).paused = true;
    Start(mixer, ConstantClip(0.5f, 1.0f), &frozen).pitch = 0;
    std::vector<float> out(2 * 480);
    mixer.Render(out.data(), 480, {});
    EXPECT_EQ(Rms(out), 0.0f);
    EXPECT_DOUBLE_EQ(mixer.Get(muted)->position, 480);
    EXPECT_DOUBLE_EQ(mixer.Get(paused)->position, 0);
    EXPECT_DOUBLE_EQ(mixer.Get(frozen)->position, 0);
}

TEST(Mixer, ListenerPauseHoldsAllButTheVoicesThatIgnoreIt) {
    engine::Mixer mixer(kRate);
    engine::VoiceId held, ignoring;
    Start(mixer, ConstantClip(0.5f, 1.0f), &held);
    Start(mixer, ConstantClip(0.25f, 1.0f), &ignoring).ignoreListenerPause = true;
    std::vector<float> out(2 * 480);
    mixer.Render(out.data(), 480, {true, 0.5f});
    EXPECT_FLOAT_EQ(out[0], 0.125f) << "the master volume still applies";
    EXPECT_DOUBLE_EQ(mixer.Get(held)->position, 0);
    EXPECT_DOUBLE_EQ(mixer.Get(ignoring)->position, 480);
}

TEST(Mixer, ResamplesEachClipToTheOutputAtItsPitch) {
    struct Case {
        int clipRate;
        float pitch;
        float seconds;  // how long one second of clip lasts
        float hz;       // what its 1 kHz tone becomes
    };
    const Case cases[] = {{48000, 1, 1, 1000},          {24000, 1, 1, 1000},
                          {44100, 1, 1, 1000},          {48000, 2, 0.5f, 2000},
                          {22050, 0.75f, 1.3333f, 750}, {48000, -1, 1, 1000},
                          {44100, -1.5f, 0.6667f, 1500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clipRate) + " Hz at pitch " + std::to_string(c.pitch));
        engine::Mixer mixer(kRate);
        engine::Voice& v = Start(mixer, MakeClip(Sine(1000, 1.0f, c.clipRate), c.clipRate));
        v.pitch = c.pitch;
        if (c.pitch < 0) v.position = v.clip->SampleCount() - 1;
        const std::vector<float> out = RenderAll(mixer);
        // Count to the last sound, as the end falls inside a block.
        std::size_t frames = out.size() / 2;
        while (frames > 0 && out[2 * frames - 2] == 0.0f) --frames;
        const std::vector<float> played(out.begin(), out.begin() + 2 * frames);
        EXPECT_NEAR(frames / double(kRate), c.seconds, 0.001);
        EXPECT_NEAR(CrossingsPerSecond(played, 2, 0, kRate), c.hz, 3.0f);
        EXPECT_NEAR(Rms(played), 0.5f / std::sqrt(2.0f), 0.01f) << "resampling keeps the level";
    }
}

TEST(Mixer, BackwardsPlaysTheClipInReverse) {
    std::vector<float> ramp(1000);
    for (int i = 0; i < 1000; ++i) ramp[i] = i / 1000.0f;
    engine::Mixer mixer(kRate, kFullScale);
    engine::Voice& v = Start(mixer, MakeClip(ramp));
    v.pitch = -1;
    v.position = 999;
    const std::vector<float> out = RenderAll(mixer);
    EXPECT_FLOAT_EQ(out[0], 0.999f);
    EXPECT_FLOAT_EQ(out[2 * 998], 0.001f);
    EXPECT_EQ(out[2 * 1000], 0.0f) << "it ends at the clip's start";
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, LoopsRunOnAcrossTheSeam) {
    // 50 periods of 480 Hz fill the clip exactly, so a loop without a gap or a jump is the
    // same wave going on; at pitch 0.7 the seam falls between samples. A cosine, so the
    // first sample is not a zero that a wrong seam could get right by chance.
    std::vector<float> wave(5000);
    for (std::size_t i = 0; i < wave.size(); ++i)
        wave[i] = 0.5f * static_cast<float>(std::cos(2 * M_PI * 480 * double(i) / kRate));
    for (float pitch : {1.0f, 0.7f, -1.0f}) {
        SCOPED_TRACE(pitch);
        engine::Mixer mixer(kRate);
        engine::Voice& v = Start(mixer, MakeClip(wave));
        v.loop = true;
        v.pitch = pitch;
        const std::vector<float> out = RenderAll(mixer, 4 * 5000);
        EXPECT_EQ(mixer.ActiveVoices(), 1) << "a loop never ends";
        float worst = 0;
        const double hz = 480 * std::abs(pitch);
        const double step = 2 * M_PI * hz / kRate;
        for (std::size_t i = 1; i + 1 < out.size() / 2; ++i) {
            // A sinusoid's second difference is -step^2 times itself; a seam breaks that.
            const double second = out[2 * (i + 1)] - 2.0 * out[2 * i] + out[2 * (i - 1)];
            worst =
                std::max(worst, static_cast<float>(std::abs(second + step * step * out[2 * i])));
        }
        EXPECT_LT(worst, 5e-3f);
    }
}

TEST(Mixer, StereoKeepsItsSidesAndMonoFeedsBoth) {
    engine::Mixer mixer(kRate);
    Start(mixer, MakeClip({0.25f, -0.5f, 0.25f, -0.5f}, kRate, 2));
    Start(mixer, MakeClip({0.125f, 0.125f}, kRate, 1));
    std::vector<float> out(2 * 1);
    mixer.Render(out.data(), 1, {});
    EXPECT_FLOAT_EQ(out[0], 0.375f);
    EXPECT_FLOAT_EQ(out[1], -0.375f);
}

TEST(Mixer, GainChangesRampOverOneBlock) {
    // A step in volume would click; the mixer spreads it over the next block.
    engine::Mixer mixer(kRate, kFullScale);
    engine::VoiceId id;
    Start(mixer, ConstantClip(1.0f, 1.0f), &id);
    std::vector<float> out(2 * 100);
    mixer.Render(out.data(), 100, {});
    mixer.Get(id)->volume = 0.0f;
    mixer.Render(out.data(), 100, {});
    EXPECT_NEAR(out[0], 0.99f, 1e-5f);
    EXPECT_NEAR(out[2 * 49], 0.5f, 1e-5f);
    EXPECT_NEAR(out[2 * 99], 0.0f, 1e-5f);
}

TEST(Mixer, ReleasedVoicesAreGoneForGood) {
    engine::Mixer mixer(kRate);
    const engine::VoiceId first = mixer.Acquire();
    mixer.Release(first);
    const engine::VoiceId second = mixer.Acquire();
    EXPECT_EQ(second.index, first.index) << "the slot is reused";
    EXPECT_EQ(mixer.Get(first), nullptr) << "but the old id names nothing";
    EXPECT_NE(mixer.Get(second), nullptr);
    mixer.Release(first);
    EXPECT_EQ(mixer.ActiveVoices(), 1) << "releasing a stale id changes nothing";
}

}  // namespace

namespace {

std::vector<float> Sine(float amplitude, float hz, float seconds, int channels) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kRate) * channels);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = amplitude * std::sin(6.2831853f * hz * static_cast<float>(i / channels) / kRate);
    return s;
}

float Peak(const std::vector<float>& s, std::size_t from, std::size_t to) {
    float peak = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
}

}  // namespace

// A full-scale shot over loud music: the sum would reach 1.7, the output stays under the
// ceiling, and once the shot is over the music comes back at its own level.
TEST(Mixer, TheLimiterKeepsALoudEffectOverTheMusicUnderFullScale) {
    engine::Mixer mixer(kRate);
    engine::Voice& music = Start(mixer, MakeClip(Sine(0.7f, 220, 2.0f, 2), kRate, 2));
    music.loop = true;
    std::vector<float> shot = Sine(1.0f, 880, 0.3f, 1);
    engine::Voice& effect = Start(mixer, MakeClip(std::move(shot), kRate, 1));
    effect.volume = 1.0f;
    const std::vector<float> out = RenderAll(mixer, 2 * kRate);
    ASSERT_EQ(out.size(), 2u * 2 * kRate);
    EXPECT_LT(Peak(out, 0, out.size()), 0.8701f);
    EXPECT_GT(Peak(out, 0, 2 * kRate / 10), 0.85f) << "the loud part is limited, not silenced";
    // A second after the shot the music plays at its own level again.
    EXPECT_NEAR(Peak(out, 2 * kRate * 3 / 2, out.size()), 0.7f, 0.01f);
    EXPECT_NEAR(mixer.LimiterGain(), 1.0f, 1e-3f);
}

// After a limited burst, silence with no voice playing lets the gain come back exactly as
// silence mixed from a voice does, frame for frame, and stays silent.
TEST(Mixer, TheLimiterRecoversThroughSilenceAsThroughASilentVoice) {
    engine::Mixer quiet(kRate), playing(kRate);
    for (engine::Mixer* m : {&quiet, &playing}) Start(*m, ConstantClip(1.0f, 0.05f));
    Start(playing, ConstantClip(0.0f, 1.0f)).volume = 1.0f;
    std::vector<float> a(2 * 256), b(2 * 256);
    for (int block = 0; block < 200; ++block) {
        quiet.Render(a.data(), 256, {});
        playing.Render(b.data(), 256, {});
        ASSERT_EQ(a, b) << "block " << block;
        ASSERT_EQ(quiet.LimiterGain(), playing.LimiterGain()) << "block " << block;
    }
    EXPECT_EQ(quiet.ActiveVoices(), 0);
    EXPECT_GT(quiet.LimiterGain(), 0.999f);
}

TEST(Mixer, QuietMixesPassTheLimiterUntouched) {
    engine::Mixer mixer(kRate);
    Start(mixer, ConstantClip(0.5f, 0.1f));
    std::vector<float> out(2 * 256);
    mixer.Render(out.data(), 256, {});
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[511], 0.5f);
    EXPECT_FLOAT_EQ(mixer.LimiterGain(), 1.0f);
}
