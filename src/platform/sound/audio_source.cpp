/*
 * Plays a component's clip through a voice of the current sound system's mixer. The component
 * keeps its settings and a voice id, and looks the voice up at each use, so a voice the mixer
 * released at the clip's end reads as stopped. Changed settings are stored here and pushed to the
 * live voice by Apply. The play position lives in the voice while there is one, otherwise in
 * _startFrame, which counts only while _positionSet is true.
 */
#include "sound/audio_source.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/log.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "sound/clip_field.h"
#include "sound/sound_system.h"

namespace engine {
namespace {
constexpr float kMaxPitch = 3.0f;
}  // namespace

const TypeInfo& AudioSource::StaticType() {
    return DefineType<AudioSource>("AudioSource", [](FieldTable<AudioSource>& t) {
        t.Field("_clip", &AudioSource::_clip);
        t.Field("_volume", &AudioSource::_volume);
        t.Field("_pitch", &AudioSource::_pitch);
        t.Field("_loop", &AudioSource::_loop);
        t.Field("_mute", &AudioSource::_mute);
        t.Field("_playOnAwake", &AudioSource::_playOnAwake);
        t.Field("_ignoreListenerPause", &AudioSource::_ignoreListenerPause);
        t.Field("_outputGroup", &AudioSource::_outputGroup);
    });
}

// The voice holds its own reference to the clip and would play on without its source.
AudioSource::~AudioSource() {
    Stop();
}

// Use the pointer at once and don't keep it: the mixer's voice table is a vector, and acquiring
// another voice may move it.
Voice* AudioSource::LiveVoice() const {
    SoundSystem* system = SoundSystem::Current();
    return system ? system->GetMixer().Get(_voice) : nullptr;
}

// Leaves the voice's current gain alone, so the mixer ramps a started voice to a new volume or
// mute over the next block it renders.
void AudioSource::Apply() {
    Voice* v = LiveVoice();
    if (!v) return;
    // Scene files may hold values outside the setters' ranges.
    v->volume = std::clamp(_volume, 0.0f, 1.0f);
    v->pitch = std::clamp(_pitch, -kMaxPitch, kMaxPitch);
    v->loop = _loop;
    v->mute = _mute;
    v->ignoreListenerPause = _ignoreListenerPause;
    v->group = _outputGroup;
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == _clip) return;
    // The live voice still refers to the old clip, and its position counts that clip's frames.
    Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Error("AudioSource: volume is not a number", GetGameObject().Path());
        return;
    }
    _volume = std::clamp(volume, 0.0f, 1.0f);
    Apply();
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        Log::Error("AudioSource: pitch is not a number", GetGameObject().Path());
        return;
    }
    _pitch = std::clamp(pitch, -kMaxPitch, kMaxPitch);
    Apply();
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    Apply();
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    Apply();
}

void AudioSource::SetIgnoreListenerPause(bool ignore) {
    _ignoreListenerPause = ignore;
    Apply();
}

void AudioSource::SetOutputGroup(std::shared_ptr<AudioMixerGroup> group) {
    _outputGroup = std::move(group);
    Apply();
}

double AudioSource::RestartFrame() const {
    // Backward play starts on the last frame: 999 for a clip of 1000 frames, as 1000 is already
    // outside.
    return _pitch < 0 && _clip ? _clip->SampleCount() - 1 : 0;
}

double AudioSource::Frame() const {
    if (!_clip) return 0;
    if (const Voice* v = LiveVoice()) return v->position;
    // Play clears _positionSet, so a clip that ended by itself reads 0 here.
    return _positionSet ? _startFrame : 0;
}

float AudioSource::Time() const {
    return _clip ? static_cast<float>(Frame() / _clip->Frequency()) : 0.0f;
}

int AudioSource::TimeSamples() const {
    // Drops the fraction: position 10.7 gives 10.
    return static_cast<int>(Frame());
}

bool AudioSource::SetFrame(double frame, const char* what, double value) {
    if (!_clip) {
        Log::Error(std::string("AudioSource: ") + what + " set without a clip",
                   GetGameObject().Path());
        return false;
    }
    const double count = _clip->SampleCount();
    // Written as a negated range test so that NaN is refused too.
    if (!(frame >= 0 && frame < count)) {
        Log::Error(std::string("AudioSource: ") + what + " " + std::to_string(value) +
                       " is outside the clip '" + _clip->Name() + "'",
                   GetGameObject().Path());
        return false;
    }
    if (Voice* v = LiveVoice()) {
        v->position = frame;
        // Marks this voice as moved, so that Play on it while it is playing does not rewind.
        _seekedVoice = _voice;
    } else {
        _startFrame = frame;
        _positionSet = true;
    }
    return true;
}

void AudioSource::SetTime(float seconds) {
    if (!_clip) {
        SetFrame(0, "time", seconds);
        return;
    }
    double frame = double(seconds) * _clip->Frequency();
    // A time just short of the length must not round onto the frame past the end.
    if (seconds < _clip->LengthSeconds())
        frame = std::min(frame, std::nextafter(double(_clip->SampleCount()), 0.0));
    // The full length itself is still refused: 2 s into a clip of 88200 frames at 44100 Hz gives
    // frame 88200, one past the last.
    SetFrame(frame, "time", seconds);
}

void AudioSource::SetTimeSamples(int frames) {
    SetFrame(frames, "sample position", frames);
}

bool AudioSource::IsPlaying() const {
    const Voice* v = LiveVoice();
    return v && !v->paused;
}

void AudioSource::Play() {
    const std::string& path = GetGameObject().Path();
    if (!IsActiveAndEnabled()) {
        Log::Warning("AudioSource: cannot play while disabled or inactive", path);
        return;
    }
    if (!_clip) {
        Log::Warning("AudioSource: Play without a clip", path);
        return;
    }
    SoundSystem* system = SoundSystem::Current();
    if (!system) {
        Log::Warning("AudioSource: no sound system; nothing plays", path);
        return;
    }
    Voice* v = LiveVoice();
    if (!v) {
        _voice = system->GetMixer().Acquire();
        v = system->GetMixer().Get(_voice);
        // The clip is set only here, not in Apply, so a voice keeps one clip for its whole life.
        v->clip = _clip;
        v->owner = Id();
        v->position = _positionSet ? _startFrame : RestartFrame();
    } else if (!v->paused && _seekedVoice.generation != _voice.generation) {
        // Only a playing voice with no new position rewinds. After SetTimeSamples(500) it goes on
        // from 500, and a paused voice resumes where it stands.
        v->position = RestartFrame();
    }
    v->paused = false;
    // A set position serves one Play; the next one on a playing source rewinds.
    _positionSet = false;
    _startFrame = 0;
    _seekedVoice = {};
    Apply();
}

bool AudioSource::IsPaused() const {
    const Voice* v = LiveVoice();
    return v && v->paused;
}

void AudioSource::Pause() {
    // A paused voice stays acquired and keeps its position. Without a voice nothing is remembered,
    // so a later Play is not held.
    if (Voice* v = LiveVoice()) v->paused = true;
}

void AudioSource::UnPause() {
    if (Voice* v = LiveVoice()) v->paused = false;
}

void AudioSource::Stop() {
    // The mixer ignores stale ids, so stopping again on disable, destroy and destruction does no
    // harm.
    if (SoundSystem* system = SoundSystem::Current()) system->GetMixer().Release(_voice);
    _voice = {};
    _seekedVoice = {};
    _positionSet = false;
    _startFrame = 0;
}

void AudioSource::OnEnable() {
    // Checking the clip first spares an empty source the warning Play would log.
    if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace engine
