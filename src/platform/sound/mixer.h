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

class Mixer {
  public:
    /// Output frames per second, in Hz.
    explicit Mixer(int frequency);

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
    /// playing voice. Voices that reach the end of a clip they do not loop are released.
    void Render(float* out, int frames, const ListenerMix& listener);

    /// Calls `fn(VoiceId, Voice&)` for every acquired voice.
    template <class F>
    void ForEachVoice(F&& fn) {
        for (std::uint32_t i = 0; i < _voices.size(); ++i)
            if (_voices[i].generation) fn(VoiceId{i, _voices[i].generation}, _voices[i]);
    }

  private:
    void ReleaseIndex(std::uint32_t index);

    int _frequency;
    std::vector<Voice> _voices;
    std::uint32_t _freeHead;
    int _active = 0;
};

}  // namespace engine
