#pragma once
// Internal: the physics colliders near a rope as plain shapes in world space, and the
// closest points between a rope segment and each kind of shape.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Collider;
}

namespace engine::detail {

class BodyProxies;

enum class ShapeKind : unsigned char { Sphere, Capsule, Box };

struct RopeShape {
    ShapeKind kind = ShapeKind::Sphere;
    /// Pose now (moved with its body's proxy each substep) and after the rigid-body step.
    glm::vec3 centre{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 centreAtEnd{0.0f};
    glm::quat rotationAtEnd{1.0f, 0.0f, 0.0f, 0.0f};
    /// Box: half edge lengths in the shape's axes, m.
    glm::vec3 halfExtents{0.0f};
    /// Sphere and capsule radius, m.
    float radius = 0.0f;
    /// Capsule: half the length of its straight part, m, along `axisLocal`.
    float halfLength = 0.0f;
    glm::vec3 axisLocal{0.0f, 1.0f, 0.0f};
    /// Bounds over the whole step, m.
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    /// The proxy of the body that the rope pushes, or -1 for a shape it cannot move.
    int proxy = -1;
};

/// The shape of `collider` as it stands after the rigid-body step; false for a collider
/// of no size.
bool MakeShape(const Collider& collider, RopeShape& out);
/// Widens the bounds by `distance` m on every side.
void WidenBounds(RopeShape& shape, float distance);
/// Places the shape where its proxy is now.
void FollowProxy(RopeShape& shape, const BodyProxies& proxies);

/// The closest approach of segment a-b to a shape.
struct SegmentContact {
    /// Where along the segment (0 at a, 1 at b).
    float t = 0.0f;
    /// Surface distance from the segment's axis, m; negative inside the shape.
    float distance = 0.0f;
    /// Unit normal from the shape's surface toward the segment.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    /// The closest point on the shape's surface.
    glm::vec3 surface{0.0f};
};

SegmentContact ClosestToShape(const glm::vec3& a, const glm::vec3& b, const RopeShape& shape);

/// A box's closest approach worked out in the box's own axes, from the segment's ends
/// there: what ClosestToShape answers for a box, to the bit, before it is turned back into
/// world space. A rope's nodes in a box's axes serve both segments they end, and a contact
/// that is not kept is never turned back.
struct BoxApproach {
    float t = 0.0f;
    float distance = 0.0f;
    /// In the box's axes.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec3 surface{0.0f};
};
/// Whether two points are the very same numbers (and so land on the same point in a box's
/// axes).
bool SameBits(const glm::vec3& a, const glm::vec3& b);
/// A point in the axes of box `shape`, from its centre.
glm::vec3 IntoBox(const RopeShape& shape, const glm::vec3& p);
BoxApproach ClosestInBox(const glm::vec3& pa, const glm::vec3& pb, const glm::vec3& halfExtents);
SegmentContact FromBox(const BoxApproach& c, const RopeShape& shape);

}  // namespace engine::detail
