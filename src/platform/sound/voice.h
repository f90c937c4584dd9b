#pragma once
// One playing sound as the mixer sees it. Sources keep their settings and copy them into
// their voice; the mixer owns the play position. Voices sit side by side in one table so
// the mixer walks contiguous memory each block.
#include <cstdint>
#include <memory>

#include "scene/object.h"
#include "sound/audio_clip.h"
#include "sound/audio_mixer_group.h"

namespace engine {

/// Names a voice of a mixer; stale once the voice is released (the generation moves on).
struct VoiceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: names nothing
    bool IsSet() const { return generation != 0; }
};

struct Voice {
    AudioClipPtr clip;
    std::shared_ptr<const AudioMixerGroup> group;
    /// The source that plays it; the voice is released when that is destroyed.
    ObjectId owner;
    /// Sample frames into the clip, with the fraction between two frames.
    double position = 0;
    /// Speed factor; negative plays backwards, 0 holds silent.
    float pitch = 1.0f;
    /// Linear, 0 to 1.
    float volume = 1.0f;
    bool loop = false;
    /// Silent, but the position moves on.
    bool mute = false;
    /// Held where it is, silent.
    bool paused = false;
    bool ignoreListenerPause = false;

    // The mixer's own.
    /// Gain at the end of the last block; gain changes ramp over a block, so they never click.
    float gain = 0.0f;
    bool started = false;
    std::uint32_t generation = 0;  // 0 while free
    std::uint32_t nextFree = 0;
};

}  // namespace engine
