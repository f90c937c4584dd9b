#pragma once
// Internal: Bullet shapes for the engine's colliders, sized by the node's world scale.
#include <BulletCollision/CollisionShapes/btConvexShape.h>

#include <glm/vec3.hpp>
#include <memory>

namespace engine {
class Collider;
}

namespace engine::detail {

struct BuiltShape {
    std::unique_ptr<btConvexShape> shape;
    /// Volume in cubic units, for sharing a body's mass among its parts.
    float volume = 0.0f;
    /// The smallest extent in units, for deciding when a move needs a sweep.
    float minSize = 0.0f;
};

/// The collider's shape at world scale `scale` (negative scales count as positive).
BuiltShape BuildShape(const Collider& collider, const glm::vec3& scale);

}  // namespace engine::detail
