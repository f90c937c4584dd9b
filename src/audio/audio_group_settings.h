#pragma once
// What sets one audio group apart from the others: whether it holds music, whether it
// starts in solo mode, and the fixed factor on its volume.
#include <string>

namespace Korvane::Audio {

struct AudioGroupSettings {
    /// Indices of the group table, repeated here for code that has no StreamGroup.
    static constexpr int FX = 0;
    static constexpr int VOICE = 1;
    static constexpr int MUSIC = 2;

    AudioGroupSettings(bool isMusicLike, bool isSoloGroup, float volume_multiplier)
        : isMusicLike(isMusicLike),
          isSoloGroup(isSoloGroup),
          volume_multiplier(volume_multiplier) {}

    /// "FX", "VOICE", "MUSIC" for the three groups, "Id " and the index for any other.
    static std::string GetDefaultNameGroup(int index);

    /// Target of SetMusicVolume and spared by ReleaseLeaveMusic.
    bool isMusicLike;
    /// Solo mode at creation: every new sound first stops the group's others.
    bool isSoloGroup;
    /// Fixed factor (linear) between the group's volume and its sources.
    float volume_multiplier;
};

}  // namespace Korvane::Audio
