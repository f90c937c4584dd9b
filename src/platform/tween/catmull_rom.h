#pragma once
// A Catmull-Rom curve through a list of points, walked at an even speed: each segment is
// sampled `resolution` times, and a point is found by its distance along those samples.
#include <span>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class CatmullRomPath {
  public:
    /// The curve through `points` (at least one), sampled `resolution` (at least 1) times
    /// per segment. Bad arguments are logged; no points gives an empty path.
    void Build(std::span<const glm::vec3> points, int resolution);
    /// Replaces the first point and samples the curve again, without allocating.
    void MoveStart(const glm::vec3& start);

    bool Empty() const { return _points.empty(); }
    const std::vector<glm::vec3>& Points() const { return _points; }
    /// Length of the sampled curve, in units.
    float Length() const { return _lengths.empty() ? 0.0f : _lengths.back(); }
    /// The point `fraction` (0..1, clamped) of the length along the curve.
    glm::vec3 PointAt(float fraction) const;
    /// The curve itself: segment `segment` (from point i to point i + 1) at parameter u.
    glm::vec3 SegmentPoint(int segment, float u) const;

  private:
    void Sample();
    std::vector<glm::vec3> _points;
    std::vector<float> _lengths;  // distance along the curve at each sample
    int _resolution = 1;
};

}  // namespace engine
