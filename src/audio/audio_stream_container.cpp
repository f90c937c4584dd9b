/*
 * Manages one named group of streams: a pool that grows on demand, plus a volume and a mute flag
 * that can be kept in storage. GetEmpty hands out an idle stream or builds one on the group's host
 * object, and new streams register themselves through BindStream. Volume and mute changes are
 * pushed to the listed streams and then raised as events, so parties outside the list can follow.
 * Stopping and searching by name also ask subscribers, who can add to a shared counter. The group
 * must be owned by a shared_ptr, since several methods call shared_from_this.
 */
#include "audio/audio_stream_container.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "audio/audio_stream.h"
#include "audio/audio_text.h"
#include "audio/playing_sound.h"
#include "base/log.h"
#include "core/coroutine_handler.h"
#include "scene/world.h"
#include "sdk/storage_module.h"
#include "sound/audio_source.h"

namespace Korvane::Audio {
namespace {

// Used both as the wait between steps and in the step size, which keeps a fade's duration right if
// this value changes.
constexpr float kFadeStepSeconds = 0.2f;

// A missing or empty name never matches.
bool NameMatches(const AudioStream& stream, const std::string& snd_name) {
    return !snd_name.empty() && EqualsIgnoreCase(stream.GetClipName(), snd_name);
}

// One fade step toward the target. A rest within rounding of a whole step counts as that
// step: 1.0 stepping down by 0.2 must reach 0 on the fifth step, not leave 3e-8 for a sixth.
float FadeStep(float current, float target, float step) {
    if (std::abs(target - current) <= step * 1.0001f) return target;
    return current + (target > current ? step : -step);
}

}  // namespace

// Volume and mute start from storage, falling back to 1 and unmuted; only a stored 1 means muted.
// Without a world no host object is made, so GetEmpty later finds no place for a source and
// returns null.
AudioStreamContainer::AudioStreamContainer(const AudioGroupSettings& settings, std::string name)
    : stream_type_name(std::move(name)), group_settings(settings) {
    solo_playing = group_settings.isSoloGroup;
    volume = LumetraSDK::StorageModule::GetValue<float>(VolumeKey(), 1.0f);
    mute = LumetraSDK::StorageModule::GetValue<std::int32_t>(MutedKey(), 0) == 1;
    if (!engine::World::CurrentOrNull()) {
        engine::Log::Error("AudioController: no world holds the sources of group " +
                           stream_type_name);
        return;
    }
    engine::GameObject* host =
        engine::GameObject::Create("[" + stream_type_name + "] AudioSources");
    engine::DontDestroyOnLoad(host);
    src_parent = host;
}

// --- the pool -------------------------------------------------------------------------------

std::shared_ptr<AudioStream> AudioStreamContainer::GetEmpty() {
    // Custom-source streams serve a single request and are never reused. The stream returned is
    // not reserved: it turns busy only in Play, so two calls without a Play in between can return
    // the same one.
    for (const auto& stream : elements)
        if (!stream->custom_source && !stream->busy) return stream;
    engine::GameObject* host = src_parent.Get();
    if (!host) {
        engine::Log::Error("AudioController: the host object of group " + stream_type_name +
                           " is gone; nothing plays");
        return nullptr;
    }
    engine::AudioSource* source = host->AddComponent<engine::AudioSource>();
    if (!source) return nullptr;
    // Create appends the new stream to elements through BindStream, so it is found here again once
    // idle.
    return AudioStream::Create(source, shared_from_this(), false);
}

void AudioStreamContainer::BindStream(const std::shared_ptr<AudioStream>& stream) {
    elements.push_back(stream);
}

void AudioStreamContainer::UnbindStream(const std::shared_ptr<AudioStream>& stream) {
    const auto it = std::find(elements.begin(), elements.end(), stream);
    if (it != elements.end()) elements.erase(it);
}

template <class Select>
int AudioStreamContainer::StopWhere(Select select) {
    // Held for the whole pass: stop callbacks may call back into the group.
    const auto self = shared_from_this();
    int stopped = 0;
    for (std::size_t i = 0; i < elements.size();) {
        // The copy keeps the stream alive when Stop() removes it from the list. Indexes are used
        // because callbacks may also add streams, which would invalidate iterators. With A, B, C
        // and B a custom source, stopping B moves C to index 1, and i stays at 1 to visit it.
        const std::shared_ptr<AudioStream> stream = elements[i];
        if (!select(*stream)) {
            ++i;
            continue;
        }
        stream->Stop();
        ++stopped;
        // A stream that left the list leaves its place to the next one.
        if (i < elements.size() && elements[i] == stream) ++i;
    }
    return stopped;
}

// --- by name --------------------------------------------------------------------------------

int AudioStreamContainer::StopSound(const std::string& snd_name) {
    if (snd_name.empty()) return 0;
    int counter = StopWhere([&](const AudioStream& s) { return NameMatches(s, snd_name); });
    // Subscribers receive the counter itself, so the returned total can include sounds stopped
    // outside this list.
    if (OnStopSound.HasSubscribers()) OnStopSound.Raise(snd_name, counter);
    return counter;
}

bool AudioStreamContainer::IsSoundPlaying(const std::string& snd_name) {
    if (snd_name.empty()) return false;
    int counter = 0;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (elements[i]->busy && NameMatches(*elements[i], snd_name)) ++counter;
    if (OnSoundPlayingRequest.HasSubscribers()) OnSoundPlayingRequest.Raise(snd_name, counter);
    return counter > 0;
}

bool AudioStreamContainer::IsSoundPlayingAny() {
    for (const auto& stream : elements)
        if (stream->busy) return true;
    // Subscribers are asked only when no stream of the group is busy. The empty name stands for
    // any sound.
    int counter = 0;
    if (OnSoundPlayingRequest.HasSubscribers()) OnSoundPlayingRequest.Raise(std::string(), counter);
    return counter > 0;
}

std::shared_ptr<PlayingSound> AudioStreamContainer::GetPlaying(const std::string& snd_name) {
    if (snd_name.empty()) return nullptr;
    for (const auto& stream : elements)
        if (stream->busy && NameMatches(*stream, snd_name)) return PlayingSound::Create(stream);
    return nullptr;
}

AudioStreamContainer::PlayingRange AudioStreamContainer::GetAllPlaying() {
    return PlayingRange(shared_from_this());
}

AudioStreamContainer::PlayingRange::Iterator::Iterator(std::shared_ptr<AudioStreamContainer> group,
                                                       std::size_t index)
    : _group(std::move(group)), _index(index) {
    SkipIdle();
}

// Reaching the end drops the group reference, and an empty reference is what marks an end
// iterator. Dereferencing is valid only before that point.
void AudioStreamContainer::PlayingRange::Iterator::SkipIdle() {
    if (!_group) return;
    while (_index < _group->elements.size() && !_group->elements[_index]->busy) ++_index;
    if (_index >= _group->elements.size()) _group.reset();  // the end
}

std::shared_ptr<PlayingSound> AudioStreamContainer::PlayingRange::Iterator::operator*() const {
    return PlayingSound::Create(_group->elements[_index]);
}

AudioStreamContainer::PlayingRange::Iterator&
AudioStreamContainer::PlayingRange::Iterator::operator++() {
    ++_index;
    SkipIdle();
    return *this;
}

bool AudioStreamContainer::PlayingRange::Iterator::operator==(const Iterator& other) const {
    // All end iterators are equal, whatever index they stopped at.
    if (!_group || !other._group) return !_group && !other._group;
    return _group == other._group && _index == other._index;
}

// --- release and mute -----------------------------------------------------------------------

void AudioStreamContainer::Release() {
    StopWhere([](const AudioStream&) { return true; });
    int counter = 0;
    // The empty name tells subscribers to take this as every sound; StopSound refuses empty names,
    // so the two cannot be confused.
    if (OnStopSound.HasSubscribers()) OnStopSound.Raise(std::string(), counter);
}

void AudioStreamContainer::Mute(bool param, bool save_settings) {
    // Set before the streams are told, because Play and mute() on a stream read this flag
    // directly.
    mute = param;
    if (save_settings) LumetraSDK::StorageModule::SetValue<std::int32_t>(MutedKey(), param ? 1 : 0);
    for (std::size_t i = 0; i < elements.size(); ++i) elements[i]->OnGroupMute(param);
    OnGroupMuted.Raise(param);
}

// --- volume ---------------------------------------------------------------------------------

void AudioStreamContainer::ApplyVolumeToStreams() {
    const float effective = VolumeMultiplierForStreams();
    for (std::size_t i = 0; i < elements.size(); ++i) elements[i]->OnGroupVolume(effective);
    OnGroupVolumeChanged.Raise(effective);
}

void AudioStreamContainer::SetVolume(float value, bool save_settings) {
    if (save_settings) LumetraSDK::StorageModule::SetValue<float>(VolumeKey(), value);
    // Worked out from `value`, since `volume` still holds the old one at this point. With a
    // multiplier of 0.5 and a value of 0.8 the streams receive 0.4.
    const float effective = group_settings.volume_multiplier * value;
    for (std::size_t i = 0; i < elements.size(); ++i) elements[i]->OnGroupVolume(effective);
    OnGroupVolumeChanged.Raise(effective);
    // Only now, so that a subscriber reading Volume() above still sees the old value.
    volume = value;
}

void AudioStreamContainer::SetVolume(float value, float duration, bool save_settings) {
    if (!(duration > 0)) {
        SetVolume(value, save_settings);
        return;
    }
    // The final value is stored up front, so a fade cut short leaves no halfway volume in storage.
    if (save_settings) LumetraSDK::StorageModule::SetValue<float>(VolumeKey(), value);
    // Only one group fade may run, or both would write `volume` in turn. The new fade starts from
    // the volume reached so far.
    CoroutineHandler::Stop(fadeVolumeAction);
    fadeVolumeAction = {};
    fadeVolumeAction = CoroutineHandler::Start(FadeGropupVolume(value, duration));
}

engine::Routine AudioStreamContainer::FadeGropupVolume(float target, float duration) {
    // A coroutine of a free function over a shared reference: the group stays alive for as
    // long as its fade runs.
    struct Fade {
        static engine::Routine Run(std::shared_ptr<AudioStreamContainer> self, float target,
                                   float duration) {
            // Clamped before the step size is derived from the distance to it.
            target = std::clamp(target, 0.0f, 1.0f);
            // From 1 to 0 over 1 s the step is 0.2, giving 0.8, 0.6, 0.4, 0.2 and 0. With a
            // duration under 0.2 s the step exceeds the distance, and the first one lands on the
            // target.
            const float step =
                (1.0f / duration) * std::abs(self->volume - target) * kFadeStepSeconds;
            for (;;) {
                // Exact comparison is enough because FadeStep returns the target itself on its
                // last step.
                if (self->volume == target) {
                    self->fadeVolumeAction = {};
                    co_return;
                }
                // Written before the streams are updated, as ApplyVolumeToStreams takes its factor
                // from the group's current state. Subscribers therefore see the new volume here,
                // unlike in the immediate SetVolume.
                self->volume = FadeStep(self->volume, target, step);
                self->ApplyVolumeToStreams();
                // Real seconds let the fade go on while game time is stopped.
                co_await engine::WaitRealSeconds(kFadeStepSeconds);
            }
        }
    };
    return Fade::Run(shared_from_this(), target, duration);
}

}  // namespace Korvane::Audio
