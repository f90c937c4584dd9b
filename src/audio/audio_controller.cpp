/*
 * Gives the base controller's integer-keyed groups an interface in terms of StreamGroup. Group
 * calls look the group up each time and treat a missing one as silent: setters do nothing and
 * queries return zero or false. The PlaySound overloads instead set up a handler from Play, with
 * group, volume and looping, and return what its Start gives back.
 */
#include "audio/audio_controller.h"

#include "audio/audio_handler.h"
#include "audio/audio_stream_container.h"
#include "audio/localization/localization_manager.h"
#include "audio/playing_sound.h"

namespace Korvane::Audio {

void AudioController::Initialize() {
    LocalizationManager::StaticAwake();
}

// The enum's numeric value is the base class's key, so renumbering StreamGroup would point callers
// at different groups. Naming the base selects its integer version.
std::shared_ptr<AudioStreamContainer> AudioController::GetGroup(StreamGroup group) {
    return AudioControllerBase::GetGroup(static_cast<int>(group));
}

void AudioController::SetStreamsVolume(StreamGroup group, float volume) {
    if (const auto g = GetGroup(group)) g->Volume(volume);
}

void AudioController::MuteStreams(StreamGroup group, bool param, bool save_settings) {
    if (const auto g = GetGroup(group)) g->Mute(param, save_settings);
}

// Passes on the group's own result, or 0 when there is no such group.
int AudioController::StopSound(const std::string& snd_name, StreamGroup group) {
    const auto g = GetGroup(group);
    return g ? g->StopSound(snd_name) : 0;
}

void AudioController::Release(StreamGroup group) {
    if (const auto g = GetGroup(group)) g->Release();
}

// A missing group reads as 0, the same as a group turned fully down.
float AudioController::GetGroupVolume(StreamGroup group) {
    const auto g = GetGroup(group);
    return g ? g->Volume() : 0.0f;
}

bool AudioController::GetGroupSoloMode(StreamGroup group) {
    const auto g = GetGroup(group);
    return g && g->Solo();
}

bool AudioController::IsSoundPlaying(const std::string& snd_name, StreamGroup group) {
    const auto g = GetGroup(group);
    return g && g->IsSoundPlaying(snd_name);
}

// A single clip is wrapped in a one-element list, so it takes the same route as a sequence.
std::shared_ptr<PlayingSound> AudioController::PlaySound(const engine::AudioClipPtr& clip,
                                                         StreamGroup group, float volume_override,
                                                         bool loop) {
    return Play(std::vector<engine::AudioClipPtr>{clip})
        ->Group(static_cast<int>(group))
        .Volume(volume_override)
        .Loop(loop)
        .Start(nullptr, 0.0f);
}

std::shared_ptr<PlayingSound> AudioController::PlaySound(const std::string& snd_name,
                                                         StreamGroup group, float volume_override,
                                                         bool loop) {
    return Play(std::vector<std::string>{snd_name})
        ->Group(static_cast<int>(group))
        .Volume(volume_override)
        .Loop(loop)
        .Start(nullptr, 0.0f);
}

// The intervals are taken by value and moved into the handler, so the caller's list is untouched
// unless it was moved in.
std::shared_ptr<PlayingSound> AudioController::PlaySound(
    const std::vector<engine::AudioClipPtr>& clips, StreamGroup group, std::vector<float> intervals,
    float volume_override, bool loop) {
    return Play(clips)
        ->Group(static_cast<int>(group))
        .Volume(volume_override)
        .Loop(loop)
        .Intervals(std::move(intervals))
        .Start();
}

std::shared_ptr<PlayingSound> AudioController::PlaySound(const std::vector<std::string>& snd_name,
                                                         StreamGroup group, float interval,
                                                         float volume_override, bool loop) {
    // The handler is held in a variable because the intervals are added only on a condition, which
    // a single call chain cannot express.
    const std::shared_ptr<AudioHandler> handler = Play(snd_name);
    handler->Group(static_cast<int>(group)).Volume(volume_override).Loop(loop);
    // One interval is repeated for each name: three names at 0.5 give {0.5, 0.5, 0.5}. At zero or
    // below, no intervals are added.
    if (interval > 0) handler->AddIntervals(std::vector<float>(snd_name.size(), interval));
    return handler->Start();
}

}  // namespace Korvane::Audio
