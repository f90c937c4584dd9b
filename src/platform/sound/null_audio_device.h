#pragma once
// The headless host's device: it wants exactly the frames of the frames' real time and
// discards them, so every play position follows the game clock to the sample.
#include <cstdint>

#include "sound/audio_device.h"

namespace engine {

class NullAudioDevice : public AudioDevice {
  public:
    /// Output frames per second, in Hz (non-positive: 48000).
    explicit NullAudioDevice(int frequency = 48000);

    /// In Hz.
    int Frequency() const override { return _frequency; }
    /// The frames due by the real time of every frame so far, less those already asked for;
    /// rounding never accumulates, so 60 frames of 1/60 s give exactly one second.
    int FramesWanted(float unscaledSeconds) override;
    void Submit(const float*, int) override {}

  private:
    int _frequency;
    double _seconds = 0;
    std::int64_t _frames = 0;
};

}  // namespace engine
