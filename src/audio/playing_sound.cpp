/*
 * Gives callers a handle through which they read and change a running stream. Create attaches the
 * handle and subscribes Dispose to the stream's stop event, so the handle lets go of the stream
 * when it stops. Most reads and changes go through CheckAllow first, which decides between the
 * stream and a neutral answer. Setters return the handle itself, so calls can be chained whether
 * or not the sound still plays.
 */
#include "audio/playing_sound.h"

#include "audio/audio_controller_base.h"
#include "audio/audio_stream.h"
#include "base/build_info.h"
#include "base/log.h"

namespace Korvane::Audio {

std::shared_ptr<PlayingSound> PlayingSound::Create(const std::shared_ptr<AudioStream>& stream) {
    auto handle = std::make_shared<PlayingSound>(Key{});
    if (!stream || !stream->IsPlaying()) return handle;
    handle->stream = stream;
    handle->isPlaying = true;
    handle->allowWarnings = true;
    // Weak: a handle that its owner dropped has nothing left to detach.
    std::weak_ptr<PlayingSound> weak = handle;
    // The token is kept so that Dispose can remove this subscription if the handle is detached
    // before the stream stops. The lock holds the handle alive while Dispose runs.
    handle->_disposeToken = stream->OnStop.Add([weak] {
        if (auto h = weak.lock()) h->Dispose();
    });
    return handle;
}

std::shared_ptr<PlayingSound> PlayingSound::Empty() {
    return std::make_shared<PlayingSound>(Key{});
}

bool PlayingSound::CheckAllow() {
    if (isPlaying) return true;
    // Empty handles never set allowWarnings, so a request that could not play stays silent here,
    // while a handle that once played warns in development builds.
    if (allowWarnings && engine::BuildInfo::IsDevelopmentBuild())
        engine::Log::Warning(std::string(log_prefix) +
                             "Can not access the stream because it is already completed!");
    return false;
}

bool PlayingSound::KeepWaiting() {
    // An ended or empty handle also keeps its waiter for as long as IsValidPlay answers false.
    return isPlaying || !AudioControllerBase::IsValidPlay();
}

void PlayingSound::Dispose() {
    // The subscription must go while `stream` is still held, since the reset below drops the
    // reference. A second call finds no stream and changes nothing. allowWarnings stays set, so
    // later use can still warn.
    if (stream) stream->OnStop.Remove(_disposeToken);
    _disposeToken = 0;
    isPlaying = false;
    stream.reset();
}

// --- reads ----------------------------------------------------------------------------------

bool PlayingSound::IsSequence() const {
    return stream && stream->IsSequence();
}

bool PlayingSound::IsPaused() {
    // The short circuit matters: `stream` may be null once CheckAllow answers false.
    return CheckAllow() && stream->IsPaused();
}

float PlayingSound::Volume() {
    return CheckAllow() ? stream->volume() : 1.0f;
}

bool PlayingSound::Mute() {
    return CheckAllow() && stream->mute();
}

bool PlayingSound::Loop() {
    return CheckAllow() && stream->loop();
}

bool PlayingSound::IgnoreListenerPause() {
    return CheckAllow() && stream->ignoreListenerPause();
}

engine::AudioClipPtr PlayingSound::Clip() const {
    return isPlaying && stream ? stream->GetClip() : nullptr;
}

float PlayingSound::Length() const {
    return stream ? stream->length() : 0.0f;
}

float PlayingSound::Pitch() {
    // Neutral speed once there is no stream to ask, like the other reads.
    return CheckAllow() ? stream->pitch() : 1.0f;
}

float PlayingSound::TimeLeft() {
    if (!CheckAllow()) return 0;
    // A sequence of 12 seconds answers 12 even when 5 have played; a single clip answers what
    // remains.
    return stream->IsSequence() ? stream->length() : stream->timeLeft();
}

float PlayingSound::Time() {
    return CheckAllow() ? stream->time() : 0.0f;
}

// --- changes --------------------------------------------------------------------------------

PlayingSound& PlayingSound::Volume(float volume) {
    // Only negative values are replaced: -0.5 becomes 1, while 0 stays 0 and 1.5 is passed on
    // unchanged.
    if (CheckAllow()) stream->volume(volume < 0 ? 1.0f : volume);
    return *this;
}

PlayingSound& PlayingSound::Loop(bool loop) {
    if (CheckAllow()) stream->loop(loop);
    return *this;
}

PlayingSound& PlayingSound::Mute(bool mute) {
    if (CheckAllow()) stream->mute(mute);
    return *this;
}

PlayingSound& PlayingSound::Pitch(float pitch) {
    if (CheckAllow()) stream->pitch(pitch);
    return *this;
}

PlayingSound& PlayingSound::MixerGroup(std::shared_ptr<engine::AudioMixerGroup> mixer_group) {
    if (CheckAllow()) stream->outputMixerGroup(std::move(mixer_group));
    return *this;
}

PlayingSound& PlayingSound::Time(float time) {
    if (CheckAllow()) stream->time(time);
    return *this;
}

PlayingSound& PlayingSound::OnComplete(Callback complete_action) {
    // On an ended or empty handle the action runs inside this call, before it returns, so the
    // caller must be ready for that.
    if (CheckAllow())
        stream->OnComplete.Add(std::move(complete_action));
    else if (complete_action)
        complete_action();
    return *this;
}

PlayingSound& PlayingSound::OnStop(Callback stop_action) {
    if (CheckAllow())
        stream->OnStop.Add(std::move(stop_action));
    else if (stop_action)
        stop_action();
    return *this;
}

PlayingSound& PlayingSound::Pause(bool paused) {
    if (CheckAllow()) stream->Pause(paused);
    return *this;
}

PlayingSound& PlayingSound::Stop() {
    // Held: the stop detaches this handle, which drops its reference to the stream.
    if (isPlaying && stream) std::shared_ptr<AudioStream>(stream)->Stop();
    return *this;
}

PlayingSound& PlayingSound::Stop(float fade_duration) {
    // The temporary shared_ptr keeps the stream alive until its Stop returns, as in the overload
    // above. Testing isPlaying directly makes stopping an ended sound a silent no-op.
    if (isPlaying && stream) std::shared_ptr<AudioStream>(stream)->Stop(fade_duration);
    return *this;
}

bool PlayingSound::TryGetSource(engine::AudioSource*& custom_source) {
    custom_source = nullptr;
    // Cleared above first, so every failing path leaves the caller with null.
    if (!CheckAllow() || !stream->custom_source) return false;
    custom_source = stream->GetSource();
    return custom_source != nullptr;
}

}  // namespace Korvane::Audio
