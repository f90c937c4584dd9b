#pragma once
// What a pinnable thing is. The numbers are stored in level files.
#include <cstdint>

#include "scene/enum_names.h"

namespace game {

enum class Gender : std::int32_t {
    man = 0,
    woman = 1,
    none = 2,
    gate = 3,
    key = 4,
    targetLava = 5,
    ground = 6,
    bonus = 7,
};

/// "man", "woman", ... for messages; "unknown" for a number outside the list.
const char* GenderName(Gender gender);

}  // namespace game

namespace engine {

template <>
struct EnumNames<game::Gender> {
    static constexpr const char* names[] = {"man", "woman",      "none",   "gate",
                                            "key", "targetLava", "ground", "bonus"};
};

}  // namespace engine
