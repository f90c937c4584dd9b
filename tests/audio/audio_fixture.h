#pragma once
// A fresh headless game per test, with the audio library as a new process finds it: the
// level scene carries the storage module, the registry is built, and no group exists yet.
// Clips are made in code (48 kHz mono) and added to the registry by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "audio/audio_controller.h"
#include "audio/audio_handler.h"
#include "audio/audio_stream.h"
#include "audio/audio_stream_container.h"
#include "audio/playing_sound.h"
#include "base/log.h"
#include "sound/audio_clip.h"

namespace audiotest {

using Names = std::vector<std::string>;
using Clips = std::vector<engine::AudioClipPtr>;

/// A clip of `seconds` holding a quiet constant signal.
engine::AudioClipPtr MakeClip(const std::string& name, float seconds);

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    /// Makes a clip and registers it in the language-free table.
    engine::AudioClipPtr AddClip(const std::string& name, float seconds);
    /// Runs frames of 1/60 s.
    void Step(int frames = 1) { host->Step(frames); }
    /// Runs the frames of `seconds` (rounded to whole frames).
    void StepSeconds(float seconds);
    void Reload();
    /// Entries at `level` whose message is exactly `message`.
    int CountExact(engine::LogLevel level, const std::string& message) const;
    static std::shared_ptr<Korvane::Audio::AudioStreamContainer> Group(
        Korvane::Audio::StreamGroup group) {
        return Korvane::Audio::AudioController::GetGroup(group);
    }
    /// Where scene files and resource folders go.
    const std::filesystem::path& ResourceRoot() const { return _resources; }
    /// Writes the level scene (the storage module's object plus `objects`).
    void WriteLevel(const std::string& objects = "");

    engine::LogCapture log;
    std::unique_ptr<heartstring::HeadlessHost> host;

  private:
    std::filesystem::path _root;
    std::filesystem::path _resources;
};

}  // namespace audiotest
