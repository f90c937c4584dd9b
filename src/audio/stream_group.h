#pragma once
// The three groups of the audio facade; a value is also the index into the group table.
#include <cstdint>

namespace Korvane::Audio {

/// Group of a sound: effects, voice lines or music.
enum class StreamGroup : std::int32_t {
    FX = 0,
    VOICE = 1,
    MUSIC = 2,
};

}  // namespace Korvane::Audio
