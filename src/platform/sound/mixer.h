#pragma once
// Mixes every playing voice into a stereo float buffer, resampling each clip to the output
// frequency at its pitch (linear interpolation). It never allocates while rendering: the
// voice table only grows when a voice is acquired.
#include <cstdint>
#include <vector>

#include "sound/voice.h"

namespace engine {

/// What the listener does to the whole mix.
struct ListenerMix {
    /// Holds every voice except those that ignore the listener pause.
    bool paused = false;
    /// Master volume, linear.
    float volume = 1.0f;
};

/// The limiter on the mixer's output: no sample of the mix ever leaves the ceiling. Its gain
/// drops at once to what a loud frame needs and comes back up smoothly, so a shot over the
/// music ducks the whole mix for a moment instead of clipping.
struct LimiterSettings {
    /// Factor on the whole mix before the limiter, linear: the master level.
    float gain = 1.0f;
    /// Highest sample magnitude of the output, linear (0.87 is -1.2 dBFS).
    float ceiling = 0.87f;
    /// Seconds for the gain to come most of the way (63 %) back to 1 after a peak.
    float releaseSeconds = 0.15f;
};

class Mixer {
  public:
    /// Output frames per second, in Hz.
    explicit Mixer(int frequency, const LimiterSettings& limiter = {});

    /// Output frames per second, in Hz.
    int Frequency() const { return _frequency; }

    /// A voice with default settings, playing nothing until it has a clip.
    VoiceId Acquire();
    /// Stops and frees a voice; stale ids are ignored.
    void Release(VoiceId id);
    /// The voice, or null when the id is stale.
    Voice* Get(VoiceId id);
    const Voice* Get(VoiceId id) const;
    /// Voices acquired and not released.
    int ActiveVoices() const { return _active; }

    /// Overwrites `out` (2 * frames floats, left and right) with `frames` frames of every
    /// playing voice, through the limiter. Voices that reach the end of a clip they do not
    /// loop are released.
    void Render(float* out, int frames, const ListenerMix& listener);
    /// The limiter's gain after the last frame rendered, linear (1: not limiting).
    float LimiterGain() const { return _limiterGain; }

    /// Calls `fn(VoiceId, Voice&)` for every acquired voice.
    template <class F>
    void ForEachVoice(F&& fn) {
        for (std::uint32_t i = 0; i < _voices.size(); ++i)
            if (_voices[i].generation) fn(VoiceId{i, _voices[i].generation}, _voices[i]);
    }

  private:
    void ReleaseIndex(std::uint32_t index);
    void Limit(float* out, int frames);
    /// The limiter over `frames` of silence: the output stays silent, and only the gain
    /// finds its way back toward 1.
    void LimitSilence(int frames);

    int _frequency;
    std::vector<Voice> _voices;
    std::uint32_t _freeHead;
    int _active = 0;
    float _makeup;
    float _ceiling;
    float _release;  // share of the way back to 1 the gain moves each frame
    float _limiterGain = 1.0f;
};

}  // namespace engine
