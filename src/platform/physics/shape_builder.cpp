/*
 * Turns a collider and its world scale into a new Bullet shape, along with the volume and thinnest
 * extent of that shape. All three results come from the same scaled and clamped dimensions, so
 * they agree even for a collider scaled to nothing.
 */
#include "physics/shape_builder.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/common.hpp>

#include "physics/collider.h"

namespace engine::detail {
namespace {
// Bullet cannot work with shapes of no size; anything thinner becomes this thin, in units.
constexpr float kMinExtent = 1e-3f;
// Bullet's default collision margin, which it also caps at a quarter of the thinnest side.
constexpr float kMargin = 0.04f;
}  // namespace

BuiltShape BuildShape(const Collider& collider, const glm::vec3& scale) {
    const glm::vec3 s = glm::abs(scale);
    BuiltShape out;
    const float pi = std::numbers::pi_v<float>;
    switch (collider.Shape()) {
        case ColliderShape::Box: {
            const auto& box = static_cast<const BoxCollider&>(collider);
            // The floor is applied after scaling, so a box flattened by a zero scale still gets
            // 0.001 on that side.
            const glm::vec3 size = glm::max(glm::abs(box.Size()) * s, glm::vec3(kMinExtent));
            auto shape = std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f);
            // A box 0.1 thin gets a margin of 0.025; from 0.16 upwards the full 0.04 applies.
            shape->setMargin(std::min(kMargin, 0.25f * std::min({size.x, size.y, size.z})));
            out.shape = std::move(shape);
            out.volume = size.x * size.y * size.z;
            out.minSize = std::min({size.x, size.y, size.z});
            break;
        }
        case ColliderShape::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(collider);
            // A sphere cannot stretch, so the largest scale wins: radius 0.5 at scale (1, 2, 3)
            // gives 1.5.
            const float r =
                std::max(std::abs(sphere.Radius()) * std::max({s.x, s.y, s.z}), kMinExtent);
            out.shape = std::make_unique<btSphereShape>(r);
            out.volume = 4.0f / 3.0f * pi * r * r * r;
            out.minSize = 2.0f * r;
            break;
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            const int axis = std::clamp(capsule.Direction(), 0, 2);
            // The two axes other than the capsule's own; for axis 2 the remainders give 0 and 1.
            const float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float r = std::max(std::abs(capsule.Radius()) * across, kMinExtent);
            // The collider's height includes both caps, so it cannot be less than the diameter:
            // height 1 with radius 1 becomes 2, leaving a straight part of 0.
            const float total = std::max(std::abs(capsule.Height()) * s[axis], 2.0f * r);
            const float straight = total - 2.0f * r;  // Bullet's height leaves out the caps
            if (axis == 0)
                out.shape = std::make_unique<btCapsuleShapeX>(r, straight);
            else if (axis == 1)
                out.shape = std::make_unique<btCapsuleShape>(r, straight);
            else
                out.shape = std::make_unique<btCapsuleShapeZ>(r, straight);
            out.volume = pi * r * r * straight + 4.0f / 3.0f * pi * r * r * r;
            out.minSize = 2.0f * r;
            break;
        }
    }
    return out;
}

}  // namespace engine::detail
