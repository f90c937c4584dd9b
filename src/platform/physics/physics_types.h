#pragma once
// Small value types shared by the physics module's public headers.
#include <cstdint>
#include <limits>

namespace engine {

/// A set of physics layers: bit n stands for layer n (0..31).
using LayerMask = std::uint32_t;

namespace Layers {
/// Every layer.
inline constexpr LayerMask kAll = 0xffffffffu;
inline constexpr LayerMask kNone = 0u;
/// The mask of one layer; 0 for a number outside 0..31.
constexpr LayerMask Mask(int layer) {
    return layer >= 0 && layer < 32 ? 1u << layer : 0u;
}
}  // namespace Layers

/// How RigidBody::AddForce reads its vector.
enum class ForceMode {
    /// Newtons, applied over the next step (mass matters).
    Force,
    /// Newton-seconds, applied at once at the next step (mass matters).
    Impulse,
    /// Metres per second added at the next step, whatever the mass.
    VelocityChange,
    /// Metres per second squared over the next step, whatever the mass.
    Acceleration,
};

/// Whether a query sees trigger volumes.
enum class TriggerQuery {
    /// The physics world's setting (off unless changed).
    UseSetting,
    Ignore,
    Collide,
};

/// A query distance without limit, in metres.
inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

}  // namespace engine
