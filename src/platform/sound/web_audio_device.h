#pragma once
// The browser's device: Web Audio. The mixer renders on the main thread, each animation
// frame, into a ring that a script processor of the page's audio context drains. Browsers
// start an audio context only after the player touches the page, and stop it while the
// page is hidden: while the context is not running the device takes the frames' real time
// and discards it, as the null device does, so the game's sounds keep their timing and a
// sound that waits for its end still ends.
#include <cstdint>

#include "sound/audio_device.h"
#include "sound/null_audio_device.h"

namespace engine {

struct WebAudioSettings {
    /// How far ahead of the output the mixer renders at least, in seconds. A slow animation
    /// frame (a phone in power saving runs at 30 per second, a busy one at 10) must find
    /// this much still queued, or the output falls silent until the next frame.
    float aheadSeconds = 0.16f;
    /// When frames come slower, the queue grows to this many times the slowest recent frame
    /// (plus one callback of the output), up to `maxAheadSeconds`: late sound beats gaps.
    float slowFrameFactor = 1.5f;
    float maxAheadSeconds = 0.6f;
    /// Frames per callback of the page's script processor (a power of two, 256-16384).
    int deviceFrames = 2048;
};

class WebAudioDevice final : public AudioDevice {
  public:
    explicit WebAudioDevice(const WebAudioSettings& settings = {});
    ~WebAudioDevice() override;
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    /// The audio context's rate, in Hz.
    int Frequency() const override { return _frequency; }
    /// While the context runs, the frames that fill the queue back up to `aheadSeconds`;
    /// otherwise the frames of `unscaledSeconds`, to be discarded.
    int FramesWanted(float unscaledSeconds) override;
    void Submit(const float* stereo, int frames) override;
    /// The page has an audio context (false where the browser offers none).
    bool Ok() const override { return _ok; }
    bool Close() override;

    /// Whether the context is playing (started by a touch, page shown).
    bool Running() const;
    /// Frames the output had to fill with silence because the queue ran dry.
    std::int64_t Underruns() const;

  private:
    WebAudioSettings _settings;
    NullAudioDevice _clock;
    int _frequency = 48000;
    bool _ok = false;
    bool _discard = true;
    float _slowest = 0.0f;  // the slowest recent frame, in seconds, fading as frames speed up
};

}  // namespace engine
