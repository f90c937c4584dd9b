#pragma once
// One-off particle bursts at a point of the world: an object of their own that goes away
// once its particles have died, so the caller keeps nothing.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace feel {

struct BurstSettings {
    glm::vec4 color{1.0f};
    /// Particles thrown at once.
    int count = 24;
    /// Diameter of a particle, in units.
    float size = 0.25f;
    /// Speed at the start, in units per second.
    float speed = 4.0f;
    /// Half angle in degrees of the cone around +y they leave along; 180: every way.
    float spread = 180.0f;
    /// Seconds a particle lives.
    float lifetime = 0.8f;
    /// Share of gravity pulling on them.
    float gravity = 0.5f;
    /// Radius in units of the ball they start in.
    float radius = 0.1f;
};

/// Throws one burst at `at` (world units).
void Burst(const glm::vec3& at, const BurstSettings& settings);

}  // namespace feel
