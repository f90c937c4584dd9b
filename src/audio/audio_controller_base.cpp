/*
 * Serves the audio library's static operations from one shared table of three groups, built by the
 * first operation that needs it. PlayMusic and PlayVoice wrap a clip or a name in an AudioHandler,
 * choose its group and start it, while Play and PlayRandom hand the request back unstarted.
 * Volume, mute, stop and release calls walk the table; master volume and pause go straight to the
 * engine's listener. StaticInit has to run before the table is read, so operations call it first
 * or reach it through another operation.
 */
#include "audio/audio_controller_base.h"

#include <stdexcept>

#include "audio/audio_group_settings.h"
#include "audio/audio_handler.h"
#include "audio/audio_stream_container.h"
#include "audio/localization/localization_manager.h"
#include "audio/playing_sound.h"
#include "base/log.h"
#include "base/random.h"
#include "core/utils.h"
#include "sound/audio_listener.h"

namespace Korvane::Audio {

// The first call does the work and later ones return at once. The flag goes up before the table is
// filled, so an operation reached during the build would not begin a second one.
void AudioControllerBase::StaticInit() {
    if (initialized) return;
    initialized = true;
    groups.clear();
    valid_play = true;
    engine::AudioListener::SetPause(false);
    // Row order fixes the group indices and has to match the constants in AudioGroupSettings: FX
    // 0, VOICE 1, MUSIC 2. The last number scales the group's volume, so 0.5 set on FX comes out
    // as 0.5 * 0.8 = 0.4.
    const AudioGroupSettings settings[] = {
        AudioGroupSettings(false, false, 0.8f),
        AudioGroupSettings(false, false, 1.0f),
        AudioGroupSettings(true, true, 0.3f),
    };
    for (int i = 0; i < static_cast<int>(std::size(settings)); ++i)
        groups.push_back(std::make_shared<AudioStreamContainer>(
            settings[i], AudioGroupSettings::GetDefaultNameGroup(i)));
}

// Lowering the flag is what makes the next operation rebuild the table. A caller that still holds
// a group's pointer keeps that group alive, but the facade no longer reaches it.
void AudioControllerBase::ResetForTests() {
    groups.clear();
    valid_play = true;
    initialized = false;
    LocalizationManager::ResetForTests();
}

// --- requests -------------------------------------------------------------------------------

std::shared_ptr<AudioHandler> AudioControllerBase::Play(
    const std::vector<engine::AudioClipPtr>& clip) {
    StaticInit();
    if (clip.empty()) {
        LogMessage("ArgumentNull - AudioClips can not be empty!", true);
        // A request without clips, rather than null, lets callers chain setters without a check.
        return std::make_shared<AudioHandler>();
    }
    return std::make_shared<AudioHandler>(clip);
}

std::shared_ptr<AudioHandler> AudioControllerBase::PlayRandom(
    const std::vector<std::string>& sound) {
    StaticInit();
    // An empty list leaves here, so the draw below has at least one entry to index.
    if (sound.empty()) return Play(sound);
    const int pick = engine::Random::Range(0, static_cast<int>(sound.size()));
    // The drawn entry travels as a one-entry list, so even "||0.5" is taken as a sound name and
    // not as a pause.
    return Play(std::vector<std::string>{sound[pick]});
}

std::shared_ptr<AudioHandler> AudioControllerBase::PlayRandom(
    const std::vector<engine::AudioClipPtr>& clip) {
    StaticInit();
    if (clip.empty()) return Play(clip);
    // The result indexes the list directly, which relies on Range leaving out its upper bound:
    // three clips give 0, 1 or 2.
    const int pick = engine::Random::Range(0, static_cast<int>(clip.size()));
    return Play(std::vector<engine::AudioClipPtr>{clip[pick]});
}

std::shared_ptr<PlayingSound> AudioControllerBase::PlayMusic(const std::string& name, float volume,
                                                             bool loop) {
    StaticInit();
    // Without a clip of that name the request holds one null clip. Start then returns before it
    // touches the group, so the music already playing goes on.
    return PlayMusic(GetSound(name), volume, loop);
}

std::shared_ptr<PlayingSound> AudioControllerBase::PlayMusic(const engine::AudioClipPtr& clip,
                                                             float volume, bool loop) {
    StaticInit();
    // When the track is already playing, Start returns its handle and drops the volume and loop
    // given here: asking again at 0.5 leaves a track started at 1.0 as it was. A different track
    // replaces the old one through the solo mode MUSIC is created with.
    return Play(std::vector<engine::AudioClipPtr>{clip})
        ->Group(AudioGroupSettings::MUSIC)
        .Volume(volume)
        .AllowDuplicate(false)
        .Loop(loop)
        .Start(nullptr, 0.0f);
}

std::shared_ptr<PlayingSound> AudioControllerBase::PlayVoice(const std::string& snd_name,
                                                             float volume_override, bool loop) {
    StaticInit();
    return Play(std::vector<std::string>{snd_name})
        ->Group(AudioGroupSettings::VOICE)
        .Volume(volume_override)
        .Loop(loop)
        .Start();
}

// --- volumes, mutes, pause ------------------------------------------------------------------

void AudioControllerBase::SetVolume(float volume) {
    StaticInit();
    engine::AudioListener::SetVolume(volume);
}

void AudioControllerBase::SetSoundsVolume(float volume, bool save_settings) {
    StaticInit();
    // With the table above this reaches FX and VOICE; SetMusicVolume covers the remaining group,
    // MUSIC.
    for (const auto& group : groups)
        if (!group->IsMusicLike()) group->SetVolume(volume, save_settings);
}

void AudioControllerBase::SetMusicVolume(float volume, bool save_settings) {
    StaticInit();
    for (const auto& group : groups)
        if (group->IsMusicLike()) group->SetVolume(volume, save_settings);
}

void AudioControllerBase::MuteAllStreams(bool param, bool save_settings) {
    StaticInit();
    for (const auto& group : groups) group->Mute(param, save_settings);
}

void AudioControllerBase::EnableSounds(bool param, bool save_settings) {
    MuteAllStreams(!param, save_settings);
}

bool AudioControllerBase::IsEnabledSounds() {
    StaticInit();
    // One audible group is enough: with FX and VOICE muted and MUSIC not, the answer is still
    // true.
    for (const auto& group : groups)
        if (!group->IsMuted()) return true;
    return false;
}

void AudioControllerBase::Pause(bool param) {
    StaticInit();
    engine::AudioListener::SetPause(param);
}

bool AudioControllerBase::IsPaused() {
    StaticInit();
    return engine::AudioListener::IsPaused();
}

// --- by name --------------------------------------------------------------------------------

int AudioControllerBase::StopSound(const std::string& snd_name) {
    StaticInit();
    int stopped = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) stopped += groups[i]->StopSound(snd_name);
    return stopped;
}

bool AudioControllerBase::IsSoundPlaying(const std::string& snd_name) {
    StaticInit();
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (groups[i]->IsSoundPlaying(snd_name)) return true;
    return false;
}

void AudioControllerBase::Release(bool leave_music) {
    StaticInit();
    if (leave_music) {
        ReleaseLeaveMusic();
        return;
    }
    for (std::size_t i = 0; i < groups.size(); ++i) groups[i]->Release();
}

void AudioControllerBase::ReleaseLeaveMusic() {
    StaticInit();
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (!groups[i]->IsMusicLike()) groups[i]->Release();
}

std::shared_ptr<AudioStreamContainer> AudioControllerBase::GetGroup(int index) {
    StaticInit();
    // With three groups, 0 to 2 pass while -1 and 3 give null, so callers must test the result
    // before using it, as AudioHandler::Start does.
    if (index < 0 || static_cast<std::size_t>(index) >= groups.size()) {
        Utils::LogException(
            std::out_of_range("group index " + std::to_string(index) + " is outside the table of " +
                              std::to_string(groups.size()) + " groups"),
            "Audio Groups are not initialized!");
        return nullptr;
    }
    return groups[static_cast<std::size_t>(index)];
}

engine::AudioClipPtr AudioControllerBase::GetSound(const std::string& snd_name) {
    StaticInit();
    return LocalizationManager::GetSound(snd_name);
}

// --- the play gate and scene hooks ----------------------------------------------------------

bool AudioControllerBase::IsValidPlay() {
    StaticInit();
    valid_play = true;
    return valid_play;
}

void AudioControllerBase::OnSceneTransitionStart() {
    StaticInit();
    ReleaseLeaveMusic();
    valid_play = false;
}

void AudioControllerBase::OnSceneLoadProgressChange(float percent) {
    StaticInit();
    // The comparison is strict: 0.5 keeps the gate closed and 0.51 opens it. Each report
    // overwrites the last, so a lower value closes it again.
    valid_play = percent > 0.5f;
}

void AudioControllerBase::ReleaseOnChangeScene(bool) {
    StaticInit();
}

void AudioControllerBase::LogMessage(std::string_view msg, bool error) {
    StaticInit();
    if (error) engine::Log::Error("AudioController: " + std::string(msg));
}

}  // namespace Korvane::Audio
