#pragma once
// The handle of a started sound. It reads and changes the running sound, stops or pauses
// it, adds callbacks, and can be waited on until the sound has stopped. It never dangles:
// when its stream stops, the handle detaches itself and from then on answers with neutral
// values. Several handles may control one stream.
#include <memory>

#include "audio/audio_event.h"
#include "loop/routine.h"
#include "sound/audio_clip.h"
#include "sound/audio_mixer_group.h"
#include "sound/audio_source.h"

namespace Korvane::Audio {

class AudioStream;

class PlayingSound final : public engine::WaitObject,
                           public std::enable_shared_from_this<PlayingSound> {
    struct Key {};

  public:
    static constexpr const char* log_prefix = "AudioController: ";

    /// A handle on `stream` when it is busy (it then detaches itself when the stream
    /// stops); an empty handle otherwise.
    static std::shared_ptr<PlayingSound> Create(const std::shared_ptr<AudioStream>& stream);
    /// A handle without a stream, for requests that could not play.
    static std::shared_ptr<PlayingSound> Empty();
    explicit PlayingSound(Key) {}

    bool IsPlaying() const { return isPlaying; }
    bool IsSequence() const;
    bool IsPaused();
    /// Own volume of the sound (linear); 1 once it ended.
    float Volume();
    bool Mute();
    bool Loop();
    bool IgnoreListenerPause();
    engine::AudioClipPtr Clip() const;
    /// Seconds of one pass, while a stream is attached.
    float Length() const;
    /// Playback speed factor; 1 once the sound ended.
    float Pitch();
    /// Seconds left: the whole length for a sequence, the rest of the clip otherwise.
    float TimeLeft();
    /// Play position in seconds.
    float Time();

    /// A negative volume becomes 1.
    PlayingSound& Volume(float volume);
    PlayingSound& Loop(bool loop);
    PlayingSound& Mute(bool mute);
    PlayingSound& Pitch(float pitch);
    PlayingSound& MixerGroup(std::shared_ptr<engine::AudioMixerGroup> mixer_group);
    /// Play position in seconds.
    PlayingSound& Time(float time);
    /// Called when the sound plays to its end; at once when it has already ended.
    PlayingSound& OnComplete(Callback complete_action);
    /// Called when the sound stops for any reason; at once when it has already stopped.
    PlayingSound& OnStop(Callback stop_action);
    PlayingSound& Pause(bool paused);
    PlayingSound& Stop();
    /// Fades out over `fade_duration` seconds, then stops.
    PlayingSound& Stop(float fade_duration);
    /// The handle itself, to be waited on (engine::Instruction::Poll).
    std::shared_ptr<PlayingSound> Wait() { return shared_from_this(); }
    /// Detaches from the stream for good.
    void Dispose();
    /// The caller's source when the sound plays on one.
    bool TryGetSource(engine::AudioSource*& custom_source);
    /// TimeLeft(), in seconds.
    explicit operator float() { return TimeLeft(); }

    /// Keeps a routine waiting while the sound plays or the play gate is closed.
    bool KeepWaiting() override;
    /// The handle is playing; otherwise warns (development builds, handles that once
    /// played) and answers false.
    bool CheckAllow();

    /// The stream the handle controls; none for an empty or detached handle.
    std::shared_ptr<AudioStream> stream;
    /// Attached to a busy stream.
    bool isPlaying = false;
    /// Misuse after the end is warned about; set only for handles made on a busy stream.
    bool allowWarnings = false;

  private:
    Event<>::Token _disposeToken = 0;
};

}  // namespace Korvane::Audio
