#include "render/view_cull.h"

#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "render/scene_gather.h"

namespace engine {

WorldBox ShapeBox(const glm::mat4& model, float stretch) {
    // Half the mesh's box, then each world axis takes the reach of all three mesh axes.
    const glm::vec3 local(0.5f, 0.5f + std::max(stretch, 0.0f), 0.5f);
    WorldBox b;
    b.center = glm::vec3(model[3]);
    for (int axis = 0; axis < 3; ++axis) b.half += glm::abs(glm::vec3(model[axis])) * local[axis];
    return b;
}

ViewVolume ViewVolume::FromViewProjection(const glm::mat4& m) {
    // Rows of the matrix (glm stores columns); each plane is the last row plus or minus one.
    const auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    ViewVolume v;
    for (int axis = 0; axis < 3; ++axis) {
        v._planes[axis * 2] = row(3) + row(axis);
        v._planes[axis * 2 + 1] = row(3) - row(axis);
    }
    return v;
}

void ViewVolume::LimitDistance(const glm::vec3& eye, float distance) {
    _eye = eye;
    _distance = distance;
}

bool ViewVolume::Touches(const WorldBox& b) const {
    for (const glm::vec4& p : _planes) {
        const glm::vec3 n(p);
        const float reach = glm::dot(glm::abs(n), b.half);
        if (glm::dot(n, b.center) + p.w < -reach) return false;
    }
    if (std::isfinite(_distance) && b.center.y + b.half.y < _eye.y) {
        const glm::vec3 nearest = glm::clamp(_eye, b.center - b.half, b.center + b.half);
        const glm::vec3 d = nearest - _eye;
        if (glm::dot(d, d) > _distance * _distance) return false;
    }
    return true;
}

void CullDraws(const std::vector<MeshDraw>& draws, const ViewVolume& volume, bool castersOnly,
               std::vector<std::uint32_t>& kept) {
    kept.clear();
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const MeshDraw& d = draws[i];
        if (castersOnly && !d.castShadows) continue;
        if (volume.Touches(d.box)) kept.push_back(static_cast<std::uint32_t>(i));
    }
}

}  // namespace engine
