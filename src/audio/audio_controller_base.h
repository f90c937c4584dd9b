#pragma once
// The static entry point of the audio library. Game code asks it to play sounds by name or
// by clip on one of the numbered groups, and gets back a request to configure (an
// AudioHandler) or, for the one-call operations, the handle of the started sound. It owns
// the group table, created on the first use of any of its operations and kept for the life
// of the process, so music goes on playing through scene loads. Names are resolved by the
// localized sound registry.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sound/audio_clip.h"

namespace Korvane::Audio {

class AudioHandler;
class AudioStreamContainer;
class PlayingSound;

class AudioControllerBase {
  public:
    AudioControllerBase() = delete;

    /// Marks a pause entry in a list of sound names: "||0.5" waits half a second.
    static constexpr const char* PAUSE = "||";

    /// A request over exactly these clips, not started; without clips (with an error) when
    /// the list is empty.
    static std::shared_ptr<AudioHandler> Play(const std::vector<engine::AudioClipPtr>& clip);
    /// A request built from sound names and pause entries, not started: each clip with the
    /// pause before it, plus a trailing pause. A single entry is only a name.
    static std::shared_ptr<AudioHandler> Play(const std::vector<std::string>& sound);
    /// Play of one entry drawn at random.
    static std::shared_ptr<AudioHandler> PlayRandom(const std::vector<std::string>& sound);
    static std::shared_ptr<AudioHandler> PlayRandom(const std::vector<engine::AudioClipPtr>& clip);
    /// Starts a track on MUSIC with duplicates forbidden: the track that already plays keeps
    /// playing (its handle is returned), another one replaces it. Volume is linear.
    static std::shared_ptr<PlayingSound> PlayMusic(const std::string& name, float volume = 1.0f,
                                                   bool loop = true);
    static std::shared_ptr<PlayingSound> PlayMusic(const engine::AudioClipPtr& clip,
                                                   float volume = 1.0f, bool loop = true);
    /// Starts a line on VOICE; copies may overlap. Volume is linear.
    static std::shared_ptr<PlayingSound> PlayVoice(const std::string& snd_name,
                                                   float volume_override = 1.0f, bool loop = false);

    /// The engine's master volume (linear, 0 to 1); not stored.
    static void SetVolume(float volume);
    /// Group volume (linear) of every group that does not hold music.
    static void SetSoundsVolume(float volume, bool save_settings = false);
    /// Group volume (linear) of every group that holds music.
    static void SetMusicVolume(float volume, bool save_settings = false);
    static void MuteAllStreams(bool param, bool save_settings = false);
    static void EnableSounds(bool param, bool save_settings = false);
    /// False only when every group is muted.
    static bool IsEnabledSounds();
    /// The engine's global pause: every source holds except those that ignore it.
    static void Pause(bool param);
    static bool IsPaused();
    /// Stops the sounds of that name in every group; how many.
    static int StopSound(const std::string& snd_name);
    static bool IsSoundPlaying(const std::string& snd_name);
    /// Stops every group's sounds, or all but the music's.
    static void Release(bool leave_music = false);
    static void ReleaseLeaveMusic();
    /// The group at `index`; none, with an exception entry, outside the table.
    static std::shared_ptr<AudioStreamContainer> GetGroup(int index);
    /// The registry's clip of that name, or none (the registry logs it).
    static engine::AudioClipPtr GetSound(const std::string& snd_name);
    /// The play gate; it opens whenever it is asked, so starts are never refused.
    static bool IsValidPlay();
    /// Stops every sound but the music and closes the play gate.
    static void OnSceneTransitionStart();
    /// Opens the play gate past half of a scene load (`percent` 0 to 1).
    static void OnSceneLoadProgressChange(float percent);
    /// Does nothing.
    static void ReleaseOnChangeScene(bool enabled);
    /// Writes "AudioController: " + `msg` to the error log when `error` is set.
    static void LogMessage(std::string_view msg, bool error = false);

    /// Drops the group table and the registry, so that each test starts as a new process
    /// would; the next use builds them again in the current world.
    static void ResetForTests();

  private:
    // Builds the table on first use: every operation passes through here.
    static void StaticInit();

    static inline std::vector<std::shared_ptr<AudioStreamContainer>> groups;
    static inline bool valid_play = true;
    static inline bool initialized = false;
};

}  // namespace Korvane::Audio
