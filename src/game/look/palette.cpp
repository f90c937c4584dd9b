/*
 * Turns a variant number into a set of colours by indexing short lists that wrap around at both
 * ends.
 */
#include "game/look/palette.h"

namespace look::palette {
namespace {
template <class T, int N>
const T& Pick(const T (&list)[N], int variant) {
    // The second step lifts C++'s negative remainders: with N 4, variant -1 gives -1, then 3.
    const int i = ((variant % N) + N) % N;
    return list[i];
}
constexpr unsigned kSkins[] = {0xFFD3B4, 0xF1B48C, 0xC98B62, 0x9C6446};
}  // namespace

Outfit Man(int v) {
    constexpr unsigned tops[] = {0x2F7BFF, 0x16B4A6, 0x4A5CFF, 0x2AA8E8};
    constexpr unsigned bottoms[] = {0x2B3566, 0x3A4A5E, 0x22406E, 0x473A66};
    constexpr unsigned hair[] = {0x4A2E1C, 0x1E1A24, 0x8C4A22, 0x5B3A1E};
    // Stepping the skin by 3 from 1 gives indices 1, 0, 3, 2, so four variants show four skins.
    return {Pick(tops, v), Pick(bottoms, v), Pick(hair, v), Pick(kSkins, v * 3 + 1), 0x2A2A33};
}

Outfit Woman(int v) {
    constexpr unsigned dresses[] = {0xFF4F9A, 0xE04BD0, 0xFF6B5E, 0xFF5FBF};
    constexpr unsigned hair[] = {0xFFCB55, 0x7A4526, 0x2B2233, 0xD9532E};
    return {Pick(dresses, v), Pick(dresses, v), Pick(hair, v), Pick(kSkins, v * 5 + 2), 0xC21E5A};
}

Outfit Archer() {
    return {0x3DBE4B, 0x6B4A2E, 0xFFB22E, 0xFFD3B4, 0x5A3A22};
}

}  // namespace look::palette
