#pragma once
// What the renderer needs to draw a rope: a polyline through its particles, with the
// rope's radius and colour, to be drawn as a tube.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>

namespace engine {

struct RopeRenderData {
    /// World positions in m, from the first end to the second. They point into the rope's
    /// own storage: valid until the next rope step or until the rope is switched off.
    std::span<const glm::vec3> points;
    /// Radius of the tube, in m.
    float radius = 0.0f;
    /// Linear RGBA in 0..1.
    glm::vec4 colour{1.0f};
};

}  // namespace engine
