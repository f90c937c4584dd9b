#pragma once
// Free-standing forms of some request setters, taking the request first and returning it,
// with the group given as a StreamGroup.
#include <memory>
#include <vector>

#include "audio/audio_handler.h"
#include "audio/stream_group.h"
#include "sound/audio_mixer_group.h"

namespace Korvane::Audio::AudioHandlerExtensions {

AudioHandler& SetGroup(AudioHandler& handler, StreamGroup group = StreamGroup::FX);
AudioHandler& Group(AudioHandler& handler, StreamGroup group = StreamGroup::FX);
/// Linear volume; a negative one becomes 1.
AudioHandler& SetVolume(AudioHandler& handler, float volume = 1.0f);
AudioHandler& SetLoop(AudioHandler& handler, bool loop = false);
AudioHandler& SetPitch(AudioHandler& handler, float pitch = 1.0f);
AudioHandler& SetIgnorePause(AudioHandler& handler, bool ignore_pause = false);
/// Seconds before each clip, plus optionally one after the last.
AudioHandler& SetIntervals(AudioHandler& handler, std::vector<float> intervals);
AudioHandler& SetMixerGroup(AudioHandler& handler,
                            std::shared_ptr<engine::AudioMixerGroup> mixer_group);

}  // namespace Korvane::Audio::AudioHandlerExtensions
