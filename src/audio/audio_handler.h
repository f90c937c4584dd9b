#pragma once
// A play request: the facade makes it over one or more clips, the caller configures it
// with chained setters, and Start turns it into a playing sound on a stream of the chosen
// group. Setters that make sense after the start forward to the handle then, so the same
// chain works before and after Start; the others refuse late changes with a warning.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_event.h"
#include "sound/audio_clip.h"
#include "sound/audio_mixer_group.h"
#include "sound/audio_source.h"

namespace Korvane::Audio {

class AudioStream;
class PlayingSound;

class AudioHandler {
  public:
    static constexpr const char* log_prefix = "AudioController: ";

    /// A request without clips; starting it plays nothing.
    AudioHandler() = default;
    explicit AudioHandler(std::vector<engine::AudioClipPtr> clips)
        : audio_clips(std::move(clips)) {}

    /// A start reached a stream and its handle still plays.
    bool isSoundStarted() const;

    /// Plays the request on `source` instead of a pooled one when it is given and alive;
    /// a single clip fades in over `fade_time` seconds when that is above 0. The handle of
    /// the sound; an empty one when nothing could play.
    std::shared_ptr<PlayingSound> Start(engine::AudioSource* source, float fade_time = 0.0f);
    std::shared_ptr<PlayingSound> Start() { return Start(nullptr, 0.0f); }
    std::shared_ptr<PlayingSound> Start(float fade_time) { return Start(nullptr, fade_time); }
    std::shared_ptr<PlayingSound> Play() { return Start(nullptr, 0.0f); }
    std::shared_ptr<PlayingSound> Play(engine::AudioSource* source) { return Start(source, 0.0f); }
    /// The running sound's handle, starting the request first when it is not started.
    std::shared_ptr<PlayingSound> Playing();
    /// The same as Playing(), meant to be waited on.
    std::shared_ptr<PlayingSound> Wait() { return Playing(); }
    /// Plays the request as a voice line: on VOICE unless started, nothing when that group
    /// is muted (none is returned). `animation_action` gets true at the start and false
    /// when the line completes.
    std::shared_ptr<PlayingSound> StartPhrase(std::function<void(bool)> animation_action);
    /// Seconds left of the running sound; starts the request when it is not started and
    /// answers the new sound's length (0 without a stream).
    explicit operator float();

    // Setters that forward to the handle once started.
    /// Linear; a negative volume becomes 1.
    AudioHandler& Volume(float volume);
    AudioHandler& Loop(bool loop);
    AudioHandler& Pitch(float pitch);
    AudioHandler& MixerGroup(std::shared_ptr<engine::AudioMixerGroup> mixer_group);
    AudioHandler& OnComplete(Callback complete_action);
    AudioHandler& OnStop(Callback stop_action);

    // Setters that work only before the start.
    /// Group index: 0 FX, 1 VOICE, 2 MUSIC.
    AudioHandler& Group(int index);
    AudioHandler& AllowDuplicate(bool duplicates_allowed);
    AudioHandler& IgnorePause(bool ignore_pause);
    /// Seconds into a single clip, modulo its length.
    AudioHandler& StartTime(float start_time);
    /// Seconds before each clip, plus optionally one pause after the last; replaces the list.
    AudioHandler& Intervals(std::vector<float> intervals);
    /// Adds element by element to the list where both have an element; sets the list when
    /// the request has none. An empty array changes nothing.
    AudioHandler& AddIntervals(const std::vector<float>& intervals);
    /// Kept for older callers: the argument is not used (pass a source to Start instead).
    AudioHandler& Source(engine::AudioSource* custom_source);
    AudioHandler& Stream(const std::shared_ptr<AudioStream>& custom_stream);

    /// The request's own values; after the start they keep what they had before it.
    bool Loop() const { return loop; }
    float Pitch() const { return pitch; }
    /// The first clip's name, or "NULL" without a first clip.
    std::string GetFirstClipName() const;
    /// Seconds of one pass: every present clip at the current pitch with the pauses before
    /// it and one frame each; a pause after the last clip is not counted.
    float CalculateFullLength() const;
    /// True before the start; afterwards warns that `variable_name` cannot change.
    bool CheckAllowSetBefore(const std::string& variable_name) const;

    bool loop = false;
    /// Own volume of the sound, linear.
    float volume = 1.0f;
    int stream_group_id = 0;
    bool duplicates_allowed = true;
    float pitch = 1.0f;
    /// Seconds into a single clip.
    float start_time = 0.0f;
    /// The source plays through the listener pause, and timed waits and fades use real time.
    bool ignore_pause = false;
    /// A single clip that does not loop is watched for its end. Nothing changes it.
    bool managed_call_stop = true;
    std::shared_ptr<engine::AudioMixerGroup> mixer_group;
    /// Seconds; empty when there are none.
    std::vector<float> intervals;
    CallbackList complete_action;
    CallbackList stop_action;
    std::vector<engine::AudioClipPtr> audio_clips;
    /// The handle of the last start.
    std::shared_ptr<PlayingSound> playingSound;
};

}  // namespace Korvane::Audio
