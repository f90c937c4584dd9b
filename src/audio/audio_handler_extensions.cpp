/*
 * Forwards each call to an AudioHandler member and hands back the reference that member returns,
 * so calls can be nested or chained. No state is kept here, and SetGroup and Group do the same
 * thing.
 */
#include "audio/audio_handler_extensions.h"

namespace Korvane::Audio::AudioHandlerExtensions {

AudioHandler& SetGroup(AudioHandler& handler, StreamGroup group) {
    return handler.Group(static_cast<int>(group));
}

AudioHandler& Group(AudioHandler& handler, StreamGroup group) {
    return handler.Group(static_cast<int>(group));
}

AudioHandler& SetVolume(AudioHandler& handler, float volume) {
    return handler.Volume(volume);
}

AudioHandler& SetLoop(AudioHandler& handler, bool loop) {
    return handler.Loop(loop);
}

AudioHandler& SetPitch(AudioHandler& handler, float pitch) {
    return handler.Pitch(pitch);
}

AudioHandler& SetIgnorePause(AudioHandler& handler, bool ignore_pause) {
    return handler.IgnorePause(ignore_pause);
}

AudioHandler& SetIntervals(AudioHandler& handler, std::vector<float> intervals) {
    // The list arrives by value and is moved on, so a caller's temporary is not copied here.
    return handler.Intervals(std::move(intervals));
}

AudioHandler& SetMixerGroup(AudioHandler& handler,
                            std::shared_ptr<engine::AudioMixerGroup> mixer_group) {
    return handler.MixerGroup(std::move(mixer_group));
}

}  // namespace Korvane::Audio::AudioHandlerExtensions
