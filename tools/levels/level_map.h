#pragma once
// A top-down picture of a level for its authors: the road along +z from left to right in
// rows, the people by kind and mood, props, gates and keys, lava pools and their anchors,
// pop-up targets, the springboard and the first multiplier tiles, the scenery, and a
// legend.
#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

#include "levels/level_scan.h"

namespace levels {

struct MapSettings {
    /// Pixels per world unit.
    float pixelsPerUnit = 8.0f;
    /// Length of road per row of the picture, world units.
    float rowLength = 110.0f;
    /// The picture shows x from -halfWidth to +halfWidth, world units.
    float halfWidth = 9.0f;
    /// How much of the tile row past the springboard is shown, world units.
    float finaleShown = 35.0f;
};

struct Picture {
    /// Four bytes a pixel, rows from the top.
    std::vector<std::uint8_t> rgba;
    glm::ivec2 size{0};
};

Picture DrawLevelMap(const LevelScan& scan, const MapSettings& settings = {});

}  // namespace levels
