#pragma once
// One engine sound source playing one request at a time: a single clip, which the source
// plays (and loops) by itself, or a sequence of clips with pauses, stepped by an
// AudioSequenceStream. The stream keeps its own volume and mute on top of its group's,
// fades its source in and out, notices when a single clip has played to its end, and calls
// the request's completion and stop callbacks. Groups create and pool streams; requests
// play on them; handles control them afterwards.
#include <memory>
#include <string>
#include <string_view>

#include "audio/audio_event.h"
#include "loop/routine.h"
#include "scene/object.h"
#include "sound/audio_clip.h"
#include "sound/audio_mixer_group.h"
#include "sound/audio_source.h"

namespace Korvane::Audio {

class AudioHandler;
class AudioSequenceStream;
class AudioStreamContainer;
class PlayingSound;

class AudioStream : public std::enable_shared_from_this<AudioStream> {
    struct Key {};

  public:
    /// A stream on `src`, bound to `container` (appended to its streams). The source's
    /// play-on-activation is switched off. `custom_source` marks a source the caller gave,
    /// which serves one request and leaves the group when it stops.
    static std::shared_ptr<AudioStream> Create(
        engine::AudioSource* src, const std::shared_ptr<AudioStreamContainer>& container,
        bool custom_source);
    AudioStream(Key, engine::AudioSource* src, std::shared_ptr<AudioStreamContainer> container,
                bool custom_source);

    /// Starts `handler`'s request: only its first clip as a single sound (`firstOnly`), or
    /// all of it as a sequence. A single clip fades in over `fade_duration` seconds when
    /// that is above 0. An empty handle when the source is gone.
    std::shared_ptr<PlayingSound> Play(AudioHandler& handler, bool firstOnly,
                                       float fade_duration = 0.0f);
    /// Stops at once and calls the stop callbacks; nothing on an idle stream.
    void Stop();
    /// Fades the source to silence over `fade_duration` seconds (never past the end of a
    /// sound that does not loop), then stops; 0 or less stops at once.
    void Stop(float fade_duration);
    /// Holds or resumes the source.
    void Pause(bool pause);
    /// Calls the completion callbacks, then stops.
    void CompleteStream();
    /// Starts the end-of-clip watch unless one runs.
    void StartSoundStopMonitor();
    void KillSoundStopMonitor();
    /// Moves the source's raw volume toward `target` (clamped to 0..1) over `duration`
    /// seconds, one step per frame, then calls `callback`.
    engine::Routine SmoothVolumeAction(float duration, float target, Callback callback);

    /// From the group: the group's volume times its multiplier.
    void OnGroupVolume(float volume);
    /// From the group: the group's mute flag; a stream muted on its own stays muted.
    void OnGroupMute(bool muted);

    bool IsPlaying() const { return busy; }
    bool IsPaused() const { return paused; }
    bool IsSequence() const { return sequence_playing != nullptr; }
    /// Whether the current clip's name is exactly `snd_name` (letter case counts).
    bool IsPlaying(std::string_view snd_name) const;
    /// Counter callback: adds 1 when busy and `snd_name` is empty or the current clip's.
    void IsPlaying(const std::string& snd_name, int& counter) const;
    engine::AudioClipPtr GetClip() const;
    /// The clip's name, or "" without a clip.
    std::string GetClipName() const;
    /// The name of the source's object, or "source is missing".
    std::string GetName() const;
    engine::AudioSource* GetSource() const { return src.Get(); }
    /// The source still exists.
    explicit operator bool() const { return src.IsAlive(); }

    /// Writes "AudioStream: " + `msg` to the error log when `error` is set.
    static void LogMessage(std::string_view msg, bool error = false);
    /// Writes the stream's object and clip names with `msg` to the error log when `error`
    /// is set.
    void LogClip(std::string_view msg, bool error = false) const;

    // Properties: a read and a write of the same name.
    /// Own volume (linear), multiplied with the group's.
    float volume() const { return volume_self; }
    void volume(float v);
    /// The source's mute flag; writing mutes or unmutes the stream on its own.
    bool mute() const;
    void mute(bool m);
    /// The sequence's loop flag while a sequence runs, otherwise the source's.
    bool loop() const;
    void loop(bool v);
    /// Playback speed factor of the source.
    float pitch() const;
    void pitch(float p);
    /// Play position in seconds.
    float time() const;
    void time(float t);
    std::shared_ptr<engine::AudioMixerGroup> outputMixerGroup() const;
    void outputMixerGroup(std::shared_ptr<engine::AudioMixerGroup> group);
    bool ignoreListenerPause() const;
    /// Seconds left of the current clip (for a sequence, of the current clip only); 0 when
    /// idle or without a clip.
    float timeLeft() const;
    /// Seconds of one pass: the sequence's full length, or the clip's at the current pitch.
    float length() const;

    /// The wrapped source; it is gone once its object is destroyed.
    engine::Handle<engine::AudioSource> src;
    /// The stream's group; none only for a custom-source stream after it stopped.
    std::weak_ptr<AudioStreamContainer> container;
    bool paused = false;
    /// Playing a request, paused or not. An idle pooled stream has no clip on its source.
    bool busy = false;
    bool mute_self = false;
    float volume_self = 1.0f;
    bool custom_source = false;
    /// Completion callbacks of the current request.
    Event<> OnComplete;
    /// Stop callbacks of the current request and of its handles.
    Event<> OnStop;
    /// The end-of-clip watch of a single clip that does not loop.
    engine::RoutineHandle sound_stop_monitor;
    /// The running sequence, if the request is one.
    std::shared_ptr<AudioSequenceStream> sequence_playing;
    /// The running fade of this stream.
    engine::RoutineHandle smooth_voume_change_action;

  private:
    void StopFade();
    static engine::Routine SmoothVolumeCr(std::shared_ptr<AudioStream> self, float duration,
                                          float target, Callback callback);
};

}  // namespace Korvane::Audio
