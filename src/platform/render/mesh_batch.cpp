/*
 * Turns gathered meshes into instance records and the runs that draw them. Add picks a detail for
 * each mesh through DetailRule, then groups, merges or separates the meshes as the order asks, and
 * returns the range of runs it added. Runs and instances pile up over several calls until Clear,
 * and a run's instances must lie side by side.
 */
#include "render/mesh_batch.h"

#include <algorithm>
#include <glm/matrix.hpp>

#include "render/scene_gather.h"

namespace engine {
namespace {

constexpr int kKeys = kPrimitiveShapeCount * kShapeDetails * 2;

// Gives each mix of shape, detail and winding its own number below kKeys: shape 2, detail 1,
// mirrored is (2 * 4 + 1) * 2 + 1 = 19.
int KeyOf(PrimitiveShape shape, int detail, bool mirrored) {
    return (static_cast<int>(shape) * kShapeDetails + detail) * 2 + (mirrored ? 1 : 0);
}

}  // namespace

int DetailRule::For(const MeshDraw& d) const {
    const int least = coarsest ? 3 : 2;
    // Shadows are soft: their casters need little detail.
    if (focalPixels <= 0.0f) return d.extent > 2.0f ? 1 : d.extent > 0.6f ? 2 : least;
    // The approximate size on screen: extent 0.5 at depth 10 with focalPixels 800 gives 40 pixels,
    // hence detail 1. The floor of 0.1 keeps the division valid for meshes at or behind the
    // camera.
    const float pixels = d.extent * focalPixels / std::max(d.depth, 0.1f);
    if (!coarsest) return pixels >= 120.0f ? 0 : pixels >= 40.0f ? 1 : 2;
    return pixels >= 140.0f ? 0 : pixels >= 40.0f ? 1 : pixels >= 14.0f ? 2 : 3;
}

MeshInstance MakeInstance(const MeshDraw& d) {
    MeshInstance i;
    // glm stores columns, so column r of the transpose is row r of the model matrix. The fourth
    // row of an affine matrix is constant and is left out.
    const glm::mat4 m = glm::transpose(d.model);
    for (int r = 0; r < 3; ++r) i.rows[r] = m[r];
    i.color = d.color;
    i.material = {d.stretch, d.emission, d.gloss};
    return i;
}

void MeshBatch::Clear() {
    _instances.clear();
    _runs.clear();
}

void MeshBatch::Append(const MeshDraw& d, int detail) {
    const auto at = static_cast<std::uint32_t>(_instances.size());
    _instances.push_back(MakeInstance(d));
    _runs.push_back({d.shape, detail, d.mirrored, at, 1});
}

RunRange MeshBatch::Add(const std::vector<MeshDraw>& draws, const std::vector<std::uint32_t>& which,
                        BatchOrder order, const DetailRule& rule) {
    RunRange range;
    range.begin = static_cast<std::uint32_t>(_runs.size());
    if (order == BatchOrder::OnePerMesh) {
        for (std::uint32_t i : which) Append(draws[i], rule.For(draws[i]));
    } else if (order == BatchOrder::KeepOrder) {
        for (std::uint32_t i : which) {
            const MeshDraw& d = draws[i];
            const int detail = rule.For(d);
            // Only a run begun in this call may grow, so passes never share one. The pointer is
            // taken anew for each mesh because Append can move the runs.
            InstanceRun* last = _runs.size() > range.begin ? &_runs.back() : nullptr;
            if (last && last->shape == d.shape && last->detail == detail &&
                last->mirrored == d.mirrored) {
                _instances.push_back(MakeInstance(d));
                ++last->count;
            } else {
                Append(d, detail);
            }
        }
    } else {
        // Indices are sorted rather than the draws themselves; the stable sort keeps meshes of
        // equal depth in their given order.
        _sorted.assign(which.begin(), which.end());
        std::stable_sort(
            _sorted.begin(), _sorted.end(),
            [&draws](std::uint32_t a, std::uint32_t b) { return draws[a].depth < draws[b].depth; });
        // Count each run's meshes, give the runs their place in order of first
        // appearance, then lay the instances out: linear in the number of meshes.
        std::array<std::uint32_t, kKeys> count{};
        std::array<int, kKeys> runOf;
        runOf.fill(-1);
        _keys.resize(_sorted.size());
        for (std::size_t n = 0; n < _sorted.size(); ++n) {
            const MeshDraw& d = draws[_sorted[n]];
            const int detail = rule.For(d);
            const int key = KeyOf(d.shape, detail, d.mirrored);
            // One byte holds the key as long as there are at most 32 shapes, which make 256 keys.
            _keys[n] = static_cast<std::uint8_t>(key);
            if (runOf[key] < 0) {
                runOf[key] = static_cast<int>(_runs.size());
                _runs.push_back({d.shape, detail, d.mirrored, 0, 0});
            }
            ++count[key];
        }
        // With 10 instances already present and runs of 3 and 2, the runs start at 10 and 13 and
        // the array grows to 15.
        auto next = static_cast<std::uint32_t>(_instances.size());
        for (std::uint32_t r = range.begin; r < _runs.size(); ++r) {
            InstanceRun& run = _runs[r];
            run.first = next;
            next += count[KeyOf(run.shape, run.detail, run.mirrored)];
        }
        _instances.resize(next);
        for (std::size_t n = 0; n < _sorted.size(); ++n) {
            InstanceRun& run = _runs[static_cast<std::size_t>(runOf[_keys[n]])];
            // The run's count started at 0 and serves as the write position here, ending at the
            // run's full size. Walking in sorted order keeps each run nearest first.
            _instances[run.first + run.count++] = MakeInstance(draws[_sorted[n]]);
        }
    }
    range.end = static_cast<std::uint32_t>(_runs.size());
    return range;
}

}  // namespace engine
