#pragma once
// Which gathered meshes a pass needs. Every mesh gets a box around it in the world; a pass
// keeps the meshes whose box touches its volume: the camera's view, cut off where the haze
// hides everything, or the box of the world that the sun's shadow map covers. The tests
// use the whole box, never the centre, so nothing that shows even in part is dropped.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

struct MeshDraw;

/// A box along the world axes.
struct WorldBox {
    glm::vec3 center{0.0f};
    /// Half the box's size along x, y and z, in units.
    glm::vec3 half{0.0f};
};

/// The world box of a primitive shape (which fits the unit box, see primitives.h) drawn
/// with `model`, its capsule caps moved `stretch` mesh units apart along y.
WorldBox ShapeBox(const glm::mat4& model, float stretch);

class ViewVolume {
  public:
    /// What clip space of `viewProj` holds: -w..w along all three axes (OpenGL's).
    static ViewVolume FromViewProjection(const glm::mat4& viewProj);
    /// Also drops what lies wholly farther than `distance` units from `eye` (where the haze
    /// paints everything in its colour) and wholly below the eye: seen from above, what
    /// lies behind it is hazed too, or the sky below the horizon, which has the haze's
    /// colour. Higher up, a hazed cloud still shows against the bluer sky.
    void LimitDistance(const glm::vec3& eye, float distance);
    /// Whether some of `box` may be inside.
    bool Touches(const WorldBox& box) const;
    /// Whether some of what `box` covers on its way along `sweep` (the box moved by any
    /// part of it) may be inside: where a caster's shadow may fall, swept along the sun.
    bool TouchesSwept(const WorldBox& box, const glm::vec3& sweep) const;

  private:
    /// Inside where dot(plane.xyz, p) + plane.w >= 0.
    std::array<glm::vec4, 6> _planes{};
    glm::vec3 _eye{0.0f};
    float _distance = std::numeric_limits<float>::infinity();
};

/// Indices into `draws` of those that touch `volume` (only shadow casters when
/// `castersOnly`), in the order of `draws`.
void CullDraws(const std::vector<MeshDraw>& draws, const ViewVolume& volume, bool castersOnly,
               std::vector<std::uint32_t>& kept);

/// Keeps the casters of `kept` (indices into `draws`) whose shadow may fall on something in
/// `view`: each caster's box swept along the sun's `direction` down to `lowest`, the
/// height of the lowest thing in view that takes shadows. With the sun at the horizon or
/// below, every caster stays.
void KeepShadowsInView(const std::vector<MeshDraw>& draws, const ViewVolume& view,
                       const glm::vec3& direction, float lowest, std::vector<std::uint32_t>& kept);

}  // namespace engine
