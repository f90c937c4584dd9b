#pragma once
// Ropes as the renderer sees them: polylines of world points with a radius and a colour.
// The rope package registers a source that fills the list each time a frame is drawn, so
// the renderer needs to know nothing about how ropes are simulated. The renderer draws
// each polyline as a smooth tube through its points.
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace engine {

struct RopeStrand {
    /// First point in RopeLines::Points() and the number of points.
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    /// Tube radius in units.
    float radius = 0.05f;
    /// Red, green, blue and alpha in 0..1.
    glm::vec4 color{1.0f};
};

/// The ropes of one frame; its storage is kept from frame to frame.
class RopeLines {
  public:
    void Clear();
    /// Adds a rope through `points` (world units). Polylines of fewer than two points, and
    /// radii that are not above 0, are left out (ropes come and go; nothing is logged).
    void Add(std::span<const glm::vec3> points, float radius, const glm::vec4& color);

    std::span<const glm::vec3> Points() const { return _points; }
    std::span<const RopeStrand> Strands() const { return _strands; }

  private:
    std::vector<glm::vec3> _points;
    std::vector<RopeStrand> _strands;
};

namespace RopeDrawing {
using Source = std::function<void(RopeLines& out)>;
/// Adds a source of ropes; the id removes it. An empty function is refused with an error
/// and answers 0.
int AddSource(Source source);
void RemoveSource(int id);
/// Clears `out` and lets every source add its ropes, in the order the sources were added.
void Collect(RopeLines& out);
}  // namespace RopeDrawing

}  // namespace engine
