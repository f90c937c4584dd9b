#pragma once
// Batching of the gathered meshes: every mesh a pass draws becomes one instance record
// (its matrices, colour and material), and records of the same shape, detail and winding
// are laid side by side, so that the pass draws each such run with one instanced call.
// One batch holds the runs of every pass of a frame and goes to the graphics card in one
// upload. Runs of opaque meshes come nearest first, so the depth test spares the pixels
// behind them.
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <vector>

#include "render/primitives.h"

namespace engine {

struct MeshDraw;

/// What the shaders read per instance (see InstanceBuffer for the attribute locations).
struct MeshInstance {
    /// Mesh space to world, the three rows of the affine matrix.
    glm::vec4 rows[3];
    glm::vec4 color;
    /// Capsule stretch (mesh units), emission and gloss.
    glm::vec3 material;
};
static_assert(sizeof(MeshInstance) == 19 * sizeof(float), "instances are packed floats");

/// Consecutive instances drawn with one call.
struct InstanceRun {
    PrimitiveShape shape = PrimitiveShape::Box;
    /// 0 (most) to kShapeDetails - 1.
    int detail = 0;
    /// The instances' matrices turn the mesh inside out.
    bool mirrored = false;
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

inline constexpr int kShapeDetails = 4;

/// How many sides a round shape gets at each detail.
inline constexpr std::array<int, kShapeDetails> kDetailSegments = {24, 14, 8, 6};

/// How a pass picks a shape's detail.
struct DetailRule {
    /// Screen pixels per unit at one unit from the camera; 0 picks the shadow map's
    /// coarse details, by size alone.
    float focalPixels = 0.0f;
    /// The tiniest shapes get the coarsest detail (off: as before it existed).
    bool coarsest = true;

    int For(const MeshDraw& draw) const;
};

enum class BatchOrder {
    /// Opaque meshes: nearest first, then one run per shape, detail and winding, the runs
    /// in the order of their nearest mesh.
    NearFirstGrouped,
    /// See-through meshes: the order given is kept; only neighbours merge.
    KeepOrder,
    /// One run per mesh, in the order given (to compare with batching).
    OnePerMesh,
};

/// A range of runs in a batch: [begin, end).
struct RunRange {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool Empty() const { return begin == end; }
};

class MeshBatch {
  public:
    void Clear();
    /// Adds the meshes `which` (indices into `draws`) as runs, in `order`.
    RunRange Add(const std::vector<MeshDraw>& draws, const std::vector<std::uint32_t>& which,
                 BatchOrder order, const DetailRule& rule);

    const std::vector<MeshInstance>& Instances() const { return _instances; }
    const std::vector<InstanceRun>& Runs() const { return _runs; }

  private:
    void Append(const MeshDraw& draw, int detail);

    std::vector<MeshInstance> _instances;
    std::vector<InstanceRun> _runs;
    // Scratch, kept from frame to frame.
    std::vector<std::uint32_t> _sorted;
    std::vector<std::uint8_t> _keys;
};

/// The instance record of `draw`.
MeshInstance MakeInstance(const MeshDraw& draw);

}  // namespace engine
