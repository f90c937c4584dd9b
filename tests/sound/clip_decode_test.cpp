// Decoding clip files: every WAV layout the game's clips may come in, Ogg Vorbis, and
// files that must be refused with a reason.
#include <gtest/gtest.h>

#include <cmath>

#include "clipgen/ogg_encoder.h"
#include "sound/clip_decoders.h"
#include "sound/sound_fixture.h"

namespace {

using namespace soundtest;

// A ramp on the left, a falling ramp on the right, so swapped or shifted channels show.
std::vector<float> Ramps(int frames, int channels) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
        // Values stay between -0.9 and 0.9, so no format has to clip them. The left channel starts
        // at -0.9 and the right at 0.8, which tells them apart from the first frame on. Stereo
        // samples are interleaved, giving frames times channels values.
        out.push_back(-0.9f + 1.8f * i / frames);
        if (channels == 2) out.push_back(0.8f - 1.6f * i / frames);
    }
    return out;
}

TEST(ClipDecode, WavLayoutsGiveTheirSamples) {
    struct Case {
        const char* name;
        std::uint16_t tag;
        int bits, channels;
        bool extensible;
        // Set by what each depth can hold. A 16-bit step is about 0.00003, within 1e-4, and an
        // 8-bit step is about 0.008, within 1e-2, while float samples must come back exactly.
        float tolerance;
    };
    const Case cases[] = {
        {"pcm16 mono", kPcm, 16, 1, false, 1e-4f},
        {"pcm16 stereo", kPcm, 16, 2, false, 1e-4f},
        {"float mono", kFloat, 32, 1, false, 0.0f},
        {"float stereo", kFloat, 32, 2, false, 0.0f},
        {"pcm24 stereo", kPcm, 24, 2, false, 1e-6f},
        {"pcm8 mono", kPcm, 8, 1, false, 1e-2f},
        {"extensible float", kFloat, 32, 2, true, 0.0f},
        {"extensible pcm16", kPcm, 16, 1, true, 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The odd count matters for 8-bit mono, where it gives a data chunk of 101 bytes, an odd
        // size.
        const std::vector<float> samples = Ramps(101, c.channels);
        engine::DecodedAudio audio;
        std::string error;
        ASSERT_TRUE(engine::DecodeWav(
            MakeWav(c.tag, c.bits, c.channels, 22050, samples, c.extensible), audio, error))
            << error;
        EXPECT_EQ(audio.frequency, 22050);
        EXPECT_EQ(audio.channels, c.channels);
        // Has to stop the test on a mismatch, since the loop below indexes both vectors by the
        // expected size.
        ASSERT_EQ(audio.samples.size(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            ASSERT_NEAR(audio.samples[i], samples[i], c.tolerance) << "sample " << i;
    }
}

TEST(ClipDecode, BrokenWavFilesAreRefusedWithTheReason) {
    const std::vector<std::uint8_t> good = MakeWav(kPcm, 16, 1, 8000, Ramps(50, 1));
    // Copies the good file and applies one change, so each case is broken in a single place and
    // the reason given can only come from that.
    auto with = [&](auto change) {
        std::vector<std::uint8_t> bytes = good;
        change(bytes);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    // The offsets are those of a plain WAV header: the format tag at 20, channels at 22, bits at
    // 34 and the data chunk's name at 36. Numbers are little-endian, so writing the low byte is
    // enough to turn 1 channel into 3 or 16 bits into 12. Cutting 10 bytes leaves the data chunk
    // claiming more than the file holds.
    const Case cases[] = {
        {"not RIFF", with([](auto& b) { b[0] = 'X'; }), "not a RIFF/WAVE"},
        {"cut short", with([](auto& b) { b.resize(b.size() - 10); }), "runs past the end"},
        {"three channels", with([](auto& b) { b[22] = 3; }), "3 channels"},
        {"12-bit", with([](auto& b) { b[34] = 12; }), "12 bits"},
        {"ADPCM", with([](auto& b) { b[20] = 2; }), "sample format 2"},
        {"no data", with([](auto& b) { b[36] = 'x'; }), "no data chunk"},
        {"empty", {}, "not a RIFF/WAVE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::DecodedAudio audio;
        std::string error;
        EXPECT_FALSE(engine::DecodeWav(c.bytes, audio, error));
        // Looks for part of the message only, so its wording may change around the stated reason.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(ClipDecode, OggVorbisDecodesMonoAndStereo) {
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        // Left 440 Hz, right (when there is one) 660 Hz.
        const std::vector<float> left = Sine(440, 1.0f, 44100);
        const std::vector<float> right = Sine(660, 1.0f, 44100);
        std::vector<float> samples;
        for (std::size_t i = 0; i < left.size(); ++i) {
            samples.push_back(left[i]);
            if (channels == 2) samples.push_back(right[i]);
        }
        const std::vector<std::uint8_t> ogg = clipgen::EncodeOgg(samples, channels, 44100);
        ASSERT_FALSE(ogg.empty());

        engine::DecodedAudio audio;
        std::string error;
        ASSERT_TRUE(engine::DecodeAudio(ogg, audio, error)) << error;
        EXPECT_EQ(audio.frequency, 44100);
        EXPECT_EQ(audio.channels, channels);
        // Vorbis codes sound in blocks, so an exact count shows that the padding of the last block
        // was trimmed.
        EXPECT_EQ(audio.samples.size(), samples.size());
        // The codec is lossy and samples cannot be compared one by one. Pitch is checked for each
        // channel instead, which would also show swapped sides, and the level for all of them
        // together.
        EXPECT_NEAR(CrossingsPerSecond(audio.samples, channels, 0, 44100), 440.0f, 2.0f);
        if (channels == 2) {
            EXPECT_NEAR(CrossingsPerSecond(audio.samples, 2, 1, 44100), 660.0f, 2.0f);
        }
        // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. Both channels share
        // that amplitude, so the figure holds for mono and stereo alike.
        EXPECT_NEAR(Rms(audio.samples), 0.5f / std::sqrt(2.0f), 0.02f);
    }
}

TEST(ClipDecode, DamagedOggAndUnknownFilesAreRefused) {
    std::vector<std::uint8_t> ogg = clipgen::EncodeOgg(Sine(440, 0.5f, 44100), 1, 44100);
    // What is left still begins with the Ogg page mark, so the file is taken for Ogg and the error
    // must say so, unlike the plain text below, which matches neither format.
    ogg.resize(64);  // the first page, cut
    engine::DecodedAudio audio;
    std::string error;
    EXPECT_FALSE(engine::DecodeAudio(ogg, audio, error));
    EXPECT_NE(error.find("Ogg"), std::string::npos) << error;

    const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
    // Reuses `error` from the failure above, so the new reason must have been written for the
    // check to pass.
    EXPECT_FALSE(engine::DecodeAudio(text, audio, error));
    EXPECT_NE(error.find("neither a WAV nor an Ogg"), std::string::npos) << error;
}

}  // namespace
