/*
 * Runs one request at a time on an engine source and brings the source back to an idle state
 * afterwards. Play writes the request's settings to the source, then either starts one clip or
 * hands over to a sequence. A clip's natural end arrives through the monitor routine and a
 * sequence's through its last step; both call CompleteStream, which runs the completion callbacks
 * and then Stop. The busy flag ties this together: Stop does nothing without it, and the group
 * reuses a pooled stream once it is clear. Routine handles are cleared whenever their routine is
 * stopped or ends, so that a later request starts with none.
 */
#include "audio/audio_stream.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/audio_handler.h"
#include "audio/audio_sequence_stream.h"
#include "audio/audio_stream_container.h"
#include "audio/audio_waits.h"
#include "audio/guarded_calls.h"
#include "audio/playing_sound.h"
#include "base/log.h"
#include "core/coroutine_handler.h"
#include "loop/time.h"
#include "scene/game_object.h"

namespace Korvane::Audio {

// Binding is a separate step after construction because the group stores a shared reference, which
// does not exist until make_shared has returned. Without a container the stream is simply left
// unbound.
std::shared_ptr<AudioStream> AudioStream::Create(
    engine::AudioSource* src, const std::shared_ptr<AudioStreamContainer>& container,
    bool custom_source) {
    auto stream = std::make_shared<AudioStream>(Key{}, src, container, custom_source);
    if (container) container->BindStream(stream);
    return stream;
}

AudioStream::AudioStream(Key, engine::AudioSource* src,
                         std::shared_ptr<AudioStreamContainer> container, bool custom_source)
    : src(src), container(container), custom_source(custom_source) {
    if (src) src->SetPlayOnAwake(false);
}

// --- playing --------------------------------------------------------------------------------

std::shared_ptr<PlayingSound> AudioStream::Play(AudioHandler& handler, bool firstOnly,
                                                float fade_duration) {
    const auto self = shared_from_this();
    engine::AudioSource* source = src.Get();
    if (!source) {
        LogMessage("Play is called on null AudioSource", true);
        return PlayingSound::Empty();
    }
    // Callbacks of an earlier request on this stream are dropped.
    OnComplete.Assign(handler.complete_action);
    OnStop.Assign(handler.stop_action);

    // A pooled source still carries the settings of its previous request, so each of these is
    // written again. Only the group's mute counts here, since the stream's own is reset below.
    const auto group = container.lock();
    source->SetIgnoreListenerPause(handler.ignore_pause);
    source->SetOutputGroup(handler.mixer_group);
    source->SetPitch(handler.pitch);
    source->SetMute(group && group->mute);

    paused = false;
    // Must be set before a fade or a sequence starts. timeLeft() reads 0 on an idle stream, which
    // would make a fade-in jump to its target, and Stop() would ignore a sequence that ends in its
    // very first step.
    busy = true;
    mute_self = false;
    volume(handler.volume);

    if (firstOnly) {
        // The request must hold at least one clip, and a start time above 0 needs that clip to be
        // non-null. A start time past the end wraps around: 7 s into a 3 s clip starts at 1 s.
        const engine::AudioClipPtr& clip = handler.audio_clips.front();
        source->SetLoop(handler.loop);
        source->SetClip(clip);
        // A stopped source already stands at its start (the end, at a negative pitch).
        if (handler.start_time > 0)
            source->SetTime(std::fmod(handler.start_time, clip->LengthSeconds()));
        if (fade_duration > 0) {
            // Read after volume() above has applied the group, so a request at 0.5 in a group at
            // 0.8 fades in to 0.4. The clip, loop flag and busy flag are already set, because the
            // fade limits itself by the time left.
            const float target = source->Volume();
            source->SetVolume(0);
            StopFade();
            smooth_voume_change_action =
                CoroutineHandler::Start(SmoothVolumeAction(fade_duration, target, nullptr));
        }
        source->Play();
        // Without the monitor nothing here notices the clip's end, and the stream stays busy until
        // it is stopped from outside.
        if (!handler.loop && handler.managed_call_stop) StartSoundStopMonitor();
    } else {
        source->SetLoop(false);
        // The source is stopped, so it stands at its start.
        AudioSequenceStream::Create(self, handler);
    }
    return PlayingSound::Create(self);
}

void AudioStream::StartSoundStopMonitor() {
    // Stop() clears this handle through KillSoundStopMonitor; one left set would keep the next
    // clip from getting a monitor.
    if (sound_stop_monitor) return;
    // A weak reference, so that waiting for the end does not keep a dropped stream alive.
    std::weak_ptr<AudioStream> weak = weak_from_this();
    sound_stop_monitor = CoroutineHandler::Start(
        engine::Instruction::Poll(std::make_shared<WaitForEndAudioSource>(src.Get())),
        [weak] {
            if (auto stream = weak.lock()) stream->CompleteStream();
        },
        false);
}

void AudioStream::KillSoundStopMonitor() {
    CoroutineHandler::Stop(sound_stop_monitor);
    sound_stop_monitor = {};
}

// The completion callbacks run while the stream is still busy, ahead of the stop callbacks. If one
// of them stops the stream, the Stop() below finds it idle and returns.
void AudioStream::CompleteStream() {
    const auto self = shared_from_this();
    if (busy && OnComplete.HasSubscribers()) CallGuarded(OnComplete.Take(), "Audio On Complete");
    Stop();
}

// --- stopping and pausing -------------------------------------------------------------------

void AudioStream::Stop() {
    // Also ends re-entry: busy is cleared before the stop callbacks run, so a callback that calls
    // Stop() again returns here.
    if (!busy) return;
    // Unbinding may drop the group's reference, the last one but this.
    const auto self = shared_from_this();
    StopFade();
    // The routine is stopped while the sequence is still referenced. Clearing sequence_playing is
    // also what tells AudioSequenceStream::Create, when this happens during the first step, not to
    // store its handle.
    if (sequence_playing) {
        sequence_playing->StopRoutine();
        sequence_playing.reset();
        smooth_voume_change_action = {};
    }
    // A custom-source stream leaves the group's list for good, so the list may shrink during this
    // call; StopWhere allows for that. From here on its volume and mute no longer take the group
    // into account.
    if (custom_source) {
        if (auto group = container.lock()) group->UnbindStream(self);
        container.reset();
    }
    KillSoundStopMonitor();
    paused = false;
    busy = false;
    if (engine::AudioSource* source = src.Get()) {
        source->Stop();
        // With no clip the name reads as empty, which the group's name search never matches, so
        // stopping by name passes over idle streams without testing busy.
        source->SetClip(nullptr);
    }
    // Idle before the callbacks, so that one of them may start a new sound here. Each runs
    // whatever the others do: the handles' own detaching is among them, and a handle left
    // attached would go on to control whatever sound plays here next.
    if (OnStop.HasSubscribers()) CallEachGuarded(OnStop.Take(), "Audio On Stop");
}

void AudioStream::Stop(float fade_duration) {
    // The negated test sends NaN to the immediate stop as well, which `<= 0` would not.
    if (!(fade_duration > 0)) {
        Stop();
        return;
    }
    // Two fades at once would pull the volume both ways. The new one continues from wherever the
    // old one left the source, and the old one's callback is dropped.
    StopFade();
    std::weak_ptr<AudioStream> weak = weak_from_this();
    smooth_voume_change_action =
        CoroutineHandler::Start(SmoothVolumeAction(fade_duration, 0, [weak] {
            if (auto stream = weak.lock()) stream->Stop();
        }));
}

void AudioStream::Pause(bool pause) {
    engine::AudioSource* source = src.Get();
    if (!source) {
        LogMessage("Pause is called on null AudioSource", true);
        return;
    }
    if (!busy) {
        LogMessage("Pause is called on non-playing AudioStream", true);
        return;
    }
    if (paused == pause) return;
    paused = pause;
    if (pause)
        source->Pause();
    else
        source->UnPause();
}

void AudioStream::StopFade() {
    CoroutineHandler::Stop(smooth_voume_change_action);
    smooth_voume_change_action = {};
}

// --- fades ----------------------------------------------------------------------------------

engine::Routine AudioStream::SmoothVolumeAction(float duration, float target, Callback callback) {
    // The shared reference goes in as a parameter and so lives in the coroutine's frame, keeping
    // the stream alive while it fades; a member coroutine would hold only a bare `this`.
    return SmoothVolumeCr(shared_from_this(), duration, target, std::move(callback));
}

// Only the source's volume moves; volume_self stays as it was. Each frame reads the volume back
// from the source, so a write in between becomes the new point to continue from, at the same
// speed.
engine::Routine AudioStream::SmoothVolumeCr(std::shared_ptr<AudioStream> self, float duration,
                                            float target, Callback callback) {
    // The handle is cleared before the callback: a callback that starts a new sound with a
    // fade on this stream must keep that fade's handle.
    auto finish = [&self, &callback] {
        // This also means that a Stop() made by the callback finds no fade handle and does not try
        // to stop the routine it is running in.
        self->smooth_voume_change_action = {};
        if (callback) callback();
    };
    auto setVolume = [&self](float v) {
        if (engine::AudioSource* source = self->src.Get()) source->SetVolume(v);
    };
    if (!(duration > 0)) {
        setVolume(target);
        finish();
        co_return;
    }
    // A sound played backwards reads a negative time left; bounded by it the fade would
    // run the wrong way and never end, so its time left bounds nothing.
    if (!self->loop() && self->timeLeft() >= 0) duration = std::min(duration, self->timeLeft());
    target = std::clamp(target, 0.0f, 1.0f);
    // A sound already at its end has no time left to fade: it takes the target at once.
    if (!(duration > 0)) {
        setVolume(target);
        finish();
        co_return;
    }
    engine::AudioSource* source = self->src.Get();
    // Volume per second, fixed at the start: from 0.8 to 0 over 2 s gives 0.4, so a frame of 0.1 s
    // moves it by 0.04.
    const float speed = (1.0f / duration) * std::abs((source ? source->Volume() : target) - target);
    for (;;) {
        source = self->src.Get();
        // A source that is gone counts as having arrived, so the fade ends and its callback still
        // runs. Past the test below, the source therefore exists.
        const float current = source ? source->Volume() : target;
        if (current == target) {
            finish();
            co_return;
        }
        // A source that ignores the listener's pause fades in unscaled time, so the fade does not
        // hang while game time stands still.
        const float frame = source && source->IgnoreListenerPause()
                                ? engine::Time::UnscaledDeltaTime()
                                : engine::Time::DeltaTime();
        const float delta = speed * frame;
        // The last step writes the target itself rather than a sum, because the loop ends only on
        // exact equality.
        source->SetVolume(std::abs(target - current) <= delta
                              ? target
                              : current + (target > current ? delta : -delta));
        co_await engine::NextFrame();
    }
}

// --- from the group -------------------------------------------------------------------------

void AudioStream::OnGroupVolume(float groupVolume) {
    // The group's factor arrives complete, so only the stream's own volume is multiplied in: 0.5
    // under a group at 0.8 gives 0.4.
    if (engine::AudioSource* source = src.Get()) source->SetVolume(volume_self * groupVolume);
}

void AudioStream::OnGroupMute(bool muted) {
    // The source is already muted, and the group's change is not lost: mute(false) reads the
    // group's flag again.
    if (mute_self) return;
    if (engine::AudioSource* source = src.Get()) source->SetMute(muted);
}

// --- questions ------------------------------------------------------------------------------

bool AudioStream::IsPlaying(std::string_view snd_name) const {
    return GetClipName() == snd_name;
}

void AudioStream::IsPlaying(const std::string& snd_name, int& counter) const {
    if (busy && (snd_name.empty() || IsPlaying(std::string_view(snd_name)))) ++counter;
}

engine::AudioClipPtr AudioStream::GetClip() const {
    const engine::AudioSource* source = src.Get();
    return source ? source->Clip() : nullptr;
}

std::string AudioStream::GetClipName() const {
    const engine::AudioClipPtr clip = GetClip();
    return clip ? clip->Name() : std::string();
}

std::string AudioStream::GetName() const {
    const engine::AudioSource* source = src.Get();
    return source ? source->GetGameObject().Name() : std::string("source is missing");
}

void AudioStream::LogMessage(std::string_view msg, bool error) {
    if (error) engine::Log::Error("AudioStream: " + std::string(msg));
}

void AudioStream::LogClip(std::string_view msg, bool error) const {
    if (error)
        engine::Log::Error("Audio " + GetName() + " [" + GetClipName() + "] " + std::string(msg));
}

// --- properties -----------------------------------------------------------------------------

void AudioStream::volume(float v) {
    // Kept even without a source, so that reads return the value last set.
    volume_self = v;
    engine::AudioSource* source = src.Get();
    if (!source) return;
    const auto group = container.lock();
    source->SetVolume(group ? group->VolumeMultiplierForStreams() * v : v);
}

bool AudioStream::mute() const {
    const engine::AudioSource* source = src.Get();
    return source && source->Mute();
}

void AudioStream::mute(bool m) {
    mute_self = m;
    engine::AudioSource* source = src.Get();
    if (!source) return;
    const auto group = container.lock();
    source->SetMute(m || (group && group->mute));
}

bool AudioStream::loop() const {
    if (sequence_playing) return sequence_playing->loop;
    const engine::AudioSource* source = src.Get();
    return source && source->Loop();
}

void AudioStream::loop(bool v) {
    engine::AudioSource* source = src.Get();
    // The sequence looks at this flag only once it has run past its last clip and pause, so a
    // change takes effect at the end of the current pass.
    if (busy && sequence_playing) {
        // The source itself never loops in a sequence.
        sequence_playing->loop = v;
        return;
    }
    if (source) source->SetLoop(v);
    // On an idle stream only the source's flag changes. On a busy one the monitor must follow: a
    // clip that no longer loops will end and has to be noticed, while a looping one has no end to
    // wait for.
    if (!busy) return;
    if (!v)
        StartSoundStopMonitor();
    else
        KillSoundStopMonitor();
}

float AudioStream::pitch() const {
    const engine::AudioSource* source = src.Get();
    return source ? source->Pitch() : 1.0f;
}

void AudioStream::pitch(float p) {
    if (engine::AudioSource* source = src.Get()) source->SetPitch(p);
}

float AudioStream::time() const {
    const engine::AudioSource* source = src.Get();
    return source ? source->Time() : 0.0f;
}

void AudioStream::time(float t) {
    if (engine::AudioSource* source = src.Get()) source->SetTime(t);
}

std::shared_ptr<engine::AudioMixerGroup> AudioStream::outputMixerGroup() const {
    const engine::AudioSource* source = src.Get();
    return source ? source->OutputGroup() : nullptr;
}

void AudioStream::outputMixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) {
    if (engine::AudioSource* source = src.Get()) source->SetOutputGroup(std::move(group));
}

bool AudioStream::ignoreListenerPause() const {
    const engine::AudioSource* source = src.Get();
    return source && source->IgnoreListenerPause();
}

float AudioStream::timeLeft() const {
    const engine::AudioSource* source = src.Get();
    if (!busy || !source || !source->Clip()) return 0;
    return source->Clip()->LengthSeconds() / source->Pitch() - source->Time();
}

float AudioStream::length() const {
    if (sequence_playing) return sequence_playing->length;
    const engine::AudioSource* source = src.Get();
    if (!source || !source->Clip()) return 0;
    // The absolute value keeps the length positive for backward playback: a 4 s clip at pitch -2
    // lasts 2 s.
    return source->Clip()->LengthSeconds() / std::abs(source->Pitch());
}

}  // namespace Korvane::Audio
