#pragma once
// A sound source on a scene object: it plays one clip at a time through the current sound
// system. Its settings apply at once, also while it plays. The play position moves in real
// time as the mixer renders (see sound/sound_system.h); it is 0 after Stop and after a
// clip that does not loop has played to its end.
//
// Play starts from the play position when the source is stopped or paused, or when a
// position was set since it last started; a source that is playing starts again from the
// beginning (the end, at a negative pitch). Disabling the source or its object stops it;
// enabling it plays its clip when PlayOnAwake is set.
#include <memory>

#include "scene/component.h"
#include "scene/type_registry.h"
#include "sound/audio_clip.h"
#include "sound/audio_mixer_group.h"
#include "sound/voice.h"

namespace engine {

class AudioSource final : public Component {
  public:
    static const TypeInfo& StaticType();
    ~AudioSource() override;

    const AudioClipPtr& Clip() const { return _clip; }
    /// A different clip stops the source first.
    void SetClip(AudioClipPtr clip);
    /// Linear loudness, 0 to 1; values outside are clamped, non-finite ones refused.
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    /// Speed factor, -3 to 3 (clamped): 2 plays an octave higher in half the time, a
    /// negative pitch plays backwards, 0 holds the sound silent where it is.
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);
    /// A muted source plays on silently.
    bool Mute() const { return _mute; }
    void SetMute(bool mute);
    /// Plays the clip each time the source becomes enabled on an active object.
    bool PlayOnAwake() const { return _playOnAwake; }
    void SetPlayOnAwake(bool playOnAwake) { _playOnAwake = playOnAwake; }
    /// Keeps playing while the listener is paused.
    bool IgnoreListenerPause() const { return _ignoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore);
    /// Mixer group it plays into; null is the default output.
    const std::shared_ptr<AudioMixerGroup>& OutputGroup() const { return _outputGroup; }
    void SetOutputGroup(std::shared_ptr<AudioMixerGroup> group);

    /// Play position, in seconds into the clip.
    float Time() const;
    /// Refuses, with an error, positions outside the clip and a source without a clip.
    void SetTime(float seconds);
    /// Play position, in sample frames into the clip.
    int TimeSamples() const;
    void SetTimeSamples(int frames);

    /// Started and neither paused, stopped nor ended; a source held by the listener's
    /// pause still counts as playing.
    bool IsPlaying() const;
    /// Warns, and plays nothing, without a clip, when disabled or inactive, or without a
    /// sound system.
    void Play();
    /// Started and then paused, wherever it stands (also before its first sample played).
    bool IsPaused() const;
    /// Holds the source at its position; UnPause or Play goes on from there.
    void Pause();
    void UnPause();
    /// Stops and rewinds to the start.
    void Stop();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    Voice* LiveVoice() const;
    // Copies the settings into the live voice.
    void Apply();
    double RestartFrame() const;
    // The play position in frames, with its fraction.
    double Frame() const;
    bool SetFrame(double frame, const char* what, double value);

    AudioClipPtr _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _mute = false;
    bool _playOnAwake = true;
    bool _ignoreListenerPause = false;
    std::shared_ptr<AudioMixerGroup> _outputGroup;

    VoiceId _voice;
    // Where the next Play starts, when the position was set while no voice played.
    double _startFrame = 0;
    bool _positionSet = false;
    // The voice whose position was set since it started: Play then keeps that position.
    VoiceId _seekedVoice;
};

}  // namespace engine
