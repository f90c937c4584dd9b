#pragma once
// Turns rope polylines into tube meshes: the line is smoothed with a Catmull-Rom curve
// through its points, then a ring of vertices is swept along it with frames carried from
// ring to ring (so the tube never twists), and both ends are capped.
#include "render/mesh_data.h"
#include "render/rope_lines.h"

namespace engine {

struct TubeSettings {
    /// Vertices around the tube.
    int sides = 8;
    /// Curve points between two rope points, at most; fewer where the points lie closer
    /// together than the tube is wide.
    int maxSubdivisions = 4;
};

/// Appends one tube per strand of `ropes` to `out`; `strandOf` (if given) receives, for
/// each strand, the index range of its triangles in out.indices (first index, count).
void BuildTubes(const RopeLines& ropes, const TubeSettings& settings, MeshData& out,
                std::vector<std::pair<std::uint32_t, std::uint32_t>>* strandRanges = nullptr);

}  // namespace engine
