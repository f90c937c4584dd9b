#pragma once
// The sound output of a world: the mixer, its device, and the frame loop's Sound stage.
// One system is current at a time, like the world; the host makes it and installs it:
//
//   auto sound = std::make_unique<engine::SoundSystem>(std::make_unique<NullAudioDevice>());
//   sound->Install(loop);
//
// Sources play in real time, as a real device does: each Sound stage renders the frames
// the device asks for (on the null device, exactly the frame's unscaled length), so the
// time scale never stretches a sound. A clip that ends is noticed in the Sound stage of
// the frame in which it ends: from then on its source is no longer playing.
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/audio_device.h"
#include "sound/mixer.h"

namespace engine {

class FrameLoop;

struct SoundSettings {
    /// Frames rendered at a time; gain changes ramp over one block (frames).
    int blockFrames = 256;
    /// The master level and limiter on the mix.
    LimiterSettings limiter;
};

class SoundSystem {
  public:
    /// Becomes the current system until it is destroyed; a new listener starts unpaused at
    /// full volume. A null device is replaced by a NullAudioDevice, with an error.
    explicit SoundSystem(std::unique_ptr<AudioDevice> device, const SoundSettings& settings = {});
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    /// The current system, or null.
    static SoundSystem* Current();

    /// Feeds the device at `loop`'s Sound stage, until this system is destroyed.
    void Install(FrameLoop& loop);
    /// The Sound stage: silences destroyed sources, then renders what the device wants.
    void Update();
    /// Renders `frames` frames now and hands them to the device.
    void Render(int frames);

    /// Where the frames go; its Close finishes a recording.
    AudioDevice& Device() { return *_device; }
    /// The voices that the sources play on.
    Mixer& GetMixer() { return _mixer; }
    /// Frames rendered since the system was made.
    std::int64_t FramesRendered() const { return _framesRendered; }

  private:
    std::unique_ptr<AudioDevice> _device;
    Mixer _mixer;
    SoundSettings _settings;
    std::vector<float> _block;
    std::int64_t _framesRendered = 0;
    FrameLoop* _loop = nullptr;
    int _systemId = 0;
    SoundSystem* _previous = nullptr;
};

}  // namespace engine
