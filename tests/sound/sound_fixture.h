#pragma once
// Helpers of the sound tests: WAV images built in memory, clips made in code, a scratch
// folder, and a world whose sound system keeps every frame it rendered.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "loop/frame_loop.h"
#include "scene/world.h"
#include "sound/audio_clip.h"
#include "sound/null_audio_device.h"
#include "sound/sound_system.h"

namespace soundtest {

/// WAV format tags.
constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kFloat = 3;

/// A WAV file image of interleaved `samples`; `extensible` writes the long format chunk.
std::vector<std::uint8_t> MakeWav(std::uint16_t tag, int bits, int channels, int frequency,
                                  const std::vector<float>& samples, bool extensible = false);
void WriteFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& file);

/// `seconds` of a sine of `hz` at `amplitude`, `channels` the same.
std::vector<float> Sine(float hz, float seconds, int frequency, float amplitude = 0.5f,
                        int channels = 1);
engine::AudioClipPtr MakeClip(std::vector<float> samples, int frequency = 48000, int channels = 1,
                              std::string name = "clip");
/// A clip holding `value` in every sample.
engine::AudioClipPtr ConstantClip(float value, float seconds, int frequency = 48000);

/// Sign changes per second of one channel, a plain measure of a tone's pitch.
float CrossingsPerSecond(const std::vector<float>& samples, int channels, int channel,
                         int frequency);
float Rms(const std::vector<float>& samples);

/// A folder of its own under the system's temporary folder, removed with the object.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    const std::filesystem::path& Path() const { return _path; }

  private:
    std::filesystem::path _path;
};

/// Keeps every frame it is given.
class CaptureDevice final : public engine::NullAudioDevice {
  public:
    void Submit(const float* stereo, int frames) override {
        samples.insert(samples.end(), stereo, stereo + 2 * frames);
    }
    std::vector<float> samples;
};

/// A world with a frame loop and a sound system on a capture device; frames last 1/60 s.
class SoundWorld {
  public:
    SoundWorld();
    void Step(int frames = 1);
    engine::World& GetWorld() { return _world; }
    engine::SoundSystem& Sound() { return _sound; }
    /// Everything rendered so far, interleaved stereo at 48 kHz.
    const std::vector<float>& Output() const { return _capture->samples; }

  private:
    engine::World _world;
    engine::FrameLoop _loop;
    CaptureDevice* _capture;
    engine::SoundSystem _sound;
};

}  // namespace soundtest
