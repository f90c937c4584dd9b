#pragma once
// The game's facade: the library's facade plus operations that name the group as a
// StreamGroup. It adds no state.
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_controller_base.h"
#include "audio/stream_group.h"
#include "sound/audio_clip.h"

namespace Korvane::Audio {

class AudioController : public AudioControllerBase {
  public:
    AudioController() = delete;

    using AudioControllerBase::GetGroup;
    using AudioControllerBase::IsSoundPlaying;
    using AudioControllerBase::Release;
    using AudioControllerBase::StopSound;

    /// Builds the sound registry; run it before the first sound is asked for by name. It
    /// leaves the groups alone: the first sound request creates them.
    static void Initialize();

    /// The group of that kind; none, with an exception entry, for a value outside the table.
    static std::shared_ptr<AudioStreamContainer> GetGroup(StreamGroup group);
    /// The group's volume (linear), applied at once and not stored.
    static void SetStreamsVolume(StreamGroup group, float volume);
    static void MuteStreams(StreamGroup group, bool param, bool save_settings = false);
    /// How many sounds of that name (any letter case) were stopped in the group.
    static int StopSound(const std::string& snd_name, StreamGroup group);
    static void Release(StreamGroup group);
    /// The group's own volume (linear, without its multiplier); 0 without a group.
    static float GetGroupVolume(StreamGroup group);
    static bool GetGroupSoloMode(StreamGroup group);
    static bool IsSoundPlaying(const std::string& snd_name, StreamGroup group);

    /// Plays one clip; volume is linear.
    static std::shared_ptr<PlayingSound> PlaySound(const engine::AudioClipPtr& clip,
                                                   StreamGroup group = StreamGroup::FX,
                                                   float volume_override = 1.0f, bool loop = false);
    /// Plays the sound of that name.
    static std::shared_ptr<PlayingSound> PlaySound(const std::string& snd_name,
                                                   StreamGroup group = StreamGroup::FX,
                                                   float volume_override = 1.0f, bool loop = false);
    /// Plays clips in a row, `intervals` seconds before each (and optionally after the last).
    static std::shared_ptr<PlayingSound> PlaySound(const std::vector<engine::AudioClipPtr>& clips,
                                                   StreamGroup group = StreamGroup::FX,
                                                   std::vector<float> intervals = {},
                                                   float volume_override = 1.0f, bool loop = false);
    /// Plays a sound queue; an `interval` above 0 adds that many seconds before each entry.
    static std::shared_ptr<PlayingSound> PlaySound(const std::vector<std::string>& snd_name,
                                                   StreamGroup group = StreamGroup::FX,
                                                   float interval = 0.0f,
                                                   float volume_override = 1.0f, bool loop = false);
};

}  // namespace Korvane::Audio
