#pragma once
// One audio group (FX, VOICE or MUSIC): a pool of streams, each on a sound source of the
// group's persistent host object, plus the group's volume and mute, which it applies to
// every stream and keeps in the save on request. Sources are created only when every
// pooled stream is busy and are never destroyed, so a sound request normally creates no
// component.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_event.h"
#include "audio/audio_group_settings.h"
#include "loop/routine.h"
#include "scene/game_object.h"
#include "scene/object.h"

namespace Korvane::Audio {

class AudioStream;
class PlayingSound;

/// Lets outside parties that play sounds beyond the pool take part in the group's answers:
/// given the sound name (empty: any sound) and the group's running count, a subscriber adds
/// the sounds it plays, or has stopped, to the count.
using CounterCallback = std::function<void(const std::string& snd_name, int& counter)>;

class AudioStreamContainer : public std::enable_shared_from_this<AudioStreamContainer> {
  public:
    /// Storage key prefixes; the group's name follows ("volumeFX", "mutedMUSIC").
    static constexpr const char* settings_volume_pref = "volume";
    static constexpr const char* settings_muted_pref = "muted";

    /// Reads the group's stored volume and mute and creates its persistent host object
    /// "[<name>] AudioSources". Must be owned by a shared_ptr before streams are asked for.
    AudioStreamContainer(const AudioGroupSettings& group_settings, std::string name);

    /// The first idle pooled stream, or a new one on a new source; none when the host
    /// object is gone.
    std::shared_ptr<AudioStream> GetEmpty();
    /// Called by every stream's creation.
    void BindStream(const std::shared_ptr<AudioStream>& stream);
    /// Called when a stream on a custom source stops.
    void UnbindStream(const std::shared_ptr<AudioStream>& stream);

    /// Stops every sound whose clip has that name (any letter case); how many were stopped,
    /// counting what OnStopSound's subscribers add. 0 for an empty name.
    int StopSound(const std::string& snd_name);
    /// Whether a sound of that name (any letter case) plays, subscribers included.
    bool IsSoundPlaying(const std::string& snd_name);
    /// Whether any sound plays; the subscribers are asked only when no stream is busy.
    bool IsSoundPlayingAny();
    /// A new handle on the first playing stream of that name (any letter case), or none.
    std::shared_ptr<PlayingSound> GetPlaying(const std::string& snd_name);

    /// New handles on the busy streams, made one by one as the range is walked; streams
    /// that join or leave the group meanwhile are seen or missed accordingly.
    class PlayingRange {
      public:
        class Iterator {
          public:
            using value_type = std::shared_ptr<PlayingSound>;
            using difference_type = std::ptrdiff_t;
            Iterator() = default;
            Iterator(std::shared_ptr<AudioStreamContainer> group, std::size_t index);
            std::shared_ptr<PlayingSound> operator*() const;
            Iterator& operator++();
            void operator++(int) { ++*this; }
            bool operator==(const Iterator& other) const;

          private:
            void SkipIdle();
            std::shared_ptr<AudioStreamContainer> _group;
            std::size_t _index = 0;
        };
        explicit PlayingRange(std::shared_ptr<AudioStreamContainer> group)
            : _group(std::move(group)) {}
        Iterator begin() const { return Iterator(_group, 0); }
        Iterator end() const { return Iterator(); }

      private:
        std::shared_ptr<AudioStreamContainer> _group;
    };
    PlayingRange GetAllPlaying();

    /// Stops every stream of the group.
    void Release();
    /// Sets the group's mute flag; a muted sound plays on silently. With `save_settings`
    /// the flag is stored as 1 or 0.
    void Mute(bool param, bool save_settings = false);
    bool IsMuted() const { return mute; }
    bool IsMusicLike() const { return group_settings.isMusicLike; }
    /// Applies a new group volume (linear, not clamped) at once; a running fade goes on
    /// from it toward its own target. With `save_settings` it is stored unchanged.
    void SetVolume(float volume, bool save_settings = false);
    /// Fades the group volume toward `volume` (clamped to 0..1) over `duration` seconds of
    /// real time, in steps every 0.2 s; a duration of 0 or less sets it at once. With
    /// `save_settings` the target is stored at once, unclamped.
    void SetVolume(float volume, float duration, bool save_settings = false);
    /// The group's volume times its fixed multiplier: what its streams scale by.
    float VolumeMultiplierForStreams() const { return volume * group_settings.volume_multiplier; }
    /// The fade routine that SetVolume with a duration starts.
    engine::Routine FadeGropupVolume(float target, float duration);

    /// The group's own volume (linear, without the multiplier).
    float Volume() const { return volume; }
    /// Same as SetVolume(value, false).
    void Volume(float value) { SetVolume(value, false); }
    /// Solo mode: every new sound first releases the group.
    bool Solo() const { return solo_playing; }
    void Solo(bool value) { solo_playing = value; }

    /// Persistent host of the group's pooled sources.
    engine::Handle<engine::GameObject> src_parent;
    /// "FX", "VOICE" or "MUSIC": part of the storage keys and of the host object's name.
    std::string stream_type_name;
    AudioGroupSettings group_settings;
    /// Own volume, nominally 0 to 1.
    float volume = 1.0f;
    bool mute = false;
    bool solo_playing = false;
    /// The running group-volume fade, if any.
    engine::RoutineHandle fadeVolumeAction;
    /// Every stream of the group in creation order: the pooled ones and, while they play,
    /// those on custom sources.
    std::vector<std::shared_ptr<AudioStream>> elements;

    /// Raised when the group is asked whether a sound plays.
    Event<const std::string&, int&> OnSoundPlayingRequest;
    /// Raised when the group stops sounds by name or is released.
    Event<const std::string&, int&> OnStopSound;
    /// Raised with the effective group volume (volume times multiplier) when it is applied.
    Event<float> OnGroupVolumeChanged;
    /// Raised with the new mute flag.
    Event<bool> OnGroupMuted;

  private:
    std::string VolumeKey() const { return settings_volume_pref + stream_type_name; }
    std::string MutedKey() const { return settings_muted_pref + stream_type_name; }
    // Stops elements[i..] that `select` picks, re-reading the list after each stop so that a
    // stream leaving it does not make the next one be skipped; how many were stopped.
    template <class Select>
    int StopWhere(Select select);
    void ApplyVolumeToStreams();
};

}  // namespace Korvane::Audio
