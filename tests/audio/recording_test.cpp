// The level music through the facade, heard on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/headless_host.h"
#include "audio/audio_controller.h"
#include "audio/playing_sound.h"
#include "base/log.h"
#include "sdk/storage_module.h"
#include "sound/clip_decoders.h"

namespace audiotest {
namespace {

using Korvane::Audio::AudioController;

TEST(AudioRecording, TandrelleThroughTheFacadeIsAudibleForTenSeconds) {
    const auto folder = std::filesystem::temp_directory_path() / "heartstring_audio_recording";
    // Clear whatever an earlier run left, so the WAV read below can only come from this run.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const auto file = folder / "music.wav";
    engine::LogCapture quiet;
    AudioController::ResetForTests();
    {
        // The host lives only inside this block. The recording is opened after the host is gone
        // and the controller has been reset.
        heartstring::HostSettings settings;
        settings.recordAudio = file.string();
        settings.saveDir = (folder / "save").string();
        heartstring::HeadlessHost host(settings);
        LumetraSDK::StorageModule::Initialize();
        AudioController::Initialize();
        const auto music = AudioController::PlayMusic("Tandrelle", 1, true);
        ASSERT_TRUE(music->IsPlaying());
        // 600 frames at 60 frames a second are the ten seconds that the sample count below
        // expects.
        host.Step(600);
        EXPECT_TRUE(music->IsPlaying());
    }
    AudioController::ResetForTests();

    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    engine::DecodedAudio audio;
    std::string error;
    ASSERT_TRUE(engine::DecodeWav(bytes, audio, error)) << error;
    EXPECT_EQ(audio.frequency, 48000);
    // Ten seconds at 48000 Hz are 480000 frames, and two channels make that 960000 samples.
    EXPECT_EQ(audio.samples.size(), 2u * 480000) << "ten seconds";
    // The squares are summed in double, because a float total over 960000 small terms would lose
    // precision.
    double sum = 0;
    float peak = 0;
    for (float s : audio.samples) {
        sum += double(s) * s;
        peak = std::max(peak, std::abs(s));
    }
    // The root mean square tells sustained sound from silence, which a single loud sample in the
    // peak could not.
    const double rms = std::sqrt(sum / static_cast<double>(audio.samples.size()));
    EXPECT_GT(rms, 0.01) << "audible at the music group's 0.3";
    EXPECT_LT(peak, 0.99f) << "not clipping";
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace audiotest
