#pragma once
// The game's colours: bright and friendly, and chosen so that men (cool shirts, dark
// trousers) and women (warm dresses) tell apart at a glance.
#include <glm/vec4.hpp>

namespace look::palette {

struct Outfit {
    unsigned top, bottom, hair, skin, shoes;
};

/// The outfit of a man, a woman or the archer; variants wrap around.
Outfit Man(int variant);
Outfit Woman(int variant);
Outfit Archer();

inline constexpr unsigned kEyes = 0x2B2036;
inline constexpr unsigned kCheeks = 0xFF8FA3;
inline constexpr unsigned kWood = 0x9A5B2E;
inline constexpr unsigned kWings = 0xFFFFFF;
inline constexpr unsigned kGold = 0xFFC83D;

}  // namespace look::palette
