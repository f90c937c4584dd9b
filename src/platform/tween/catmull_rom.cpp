#include "tween/catmull_rom.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "base/log.h"

namespace engine {

void CatmullRomPath::Build(std::span<const glm::vec3> points, int resolution) {
    if (resolution < 1) {
        Log::Error("Tween: a path needs a resolution of at least 1, got " +
                   std::to_string(resolution));
        resolution = 1;
    }
    _resolution = resolution;
    _points.assign(points.begin(), points.end());
    _lengths.clear();
    if (_points.empty()) return;
    _lengths.resize((_points.size() - 1) * resolution + 1);
    Sample();
}

void CatmullRomPath::MoveStart(const glm::vec3& start) {
    if (_points.empty()) return;
    _points.front() = start;
    Sample();
}

glm::vec3 CatmullRomPath::SegmentPoint(int segment, float u) const {
    const int last = static_cast<int>(_points.size()) - 1;
    if (last < 1) return last == 0 ? _points.front() : glm::vec3(0.0f);
    segment = std::clamp(segment, 0, last - 1);
    const glm::vec3& p1 = _points[segment];
    const glm::vec3& p2 = _points[segment + 1];
    // Beyond the ends the curve is continued by mirroring the neighbour, so it leaves the
    // first point and reaches the last heading along the first and last segments.
    const glm::vec3 p0 = segment > 0 ? _points[segment - 1] : 2.0f * p1 - p2;
    const glm::vec3 p3 = segment + 2 <= last ? _points[segment + 2] : 2.0f * p2 - p1;
    const float u2 = u * u;
    const float u3 = u2 * u;
    return 0.5f * (2.0f * p1 + (p2 - p0) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * u3);
}

void CatmullRomPath::Sample() {
    if (_lengths.empty()) return;
    _lengths[0] = 0.0f;
    glm::vec3 previous = _points.front();
    for (std::size_t i = 1; i < _lengths.size(); ++i) {
        const int segment = static_cast<int>((i - 1) / _resolution);
        const float u = static_cast<float>(i - segment * _resolution) / _resolution;
        const glm::vec3 p = SegmentPoint(segment, u);
        _lengths[i] = _lengths[i - 1] + glm::length(p - previous);
        previous = p;
    }
}

glm::vec3 CatmullRomPath::PointAt(float fraction) const {
    if (_points.empty()) return glm::vec3(0.0f);
    if (_lengths.size() < 2) return _points.front();
    fraction = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
    const float total = _lengths.back();
    if (total <= 0.0f) return _points.front();
    const float d = fraction * total;
    // First sample at or past d; the point lies between it and the one before.
    auto it = std::lower_bound(_lengths.begin() + 1, _lengths.end(), d);
    if (it == _lengths.end()) return _points.back();
    const std::size_t i = static_cast<std::size_t>(it - _lengths.begin());
    const float span = _lengths[i] - _lengths[i - 1];
    const float f = span > 0.0f ? (d - _lengths[i - 1]) / span : 0.0f;
    // Map the distance back onto the curve parameter, so the point lies on the curve
    // itself and not on the chord between samples.
    const float sample = static_cast<float>(i - 1) + f;
    const int segment =
        std::min(static_cast<int>(sample) / _resolution, static_cast<int>(_points.size()) - 2);
    const float u = (sample - static_cast<float>(segment * _resolution)) / _resolution;
    return SegmentPoint(segment, u);
}

}  // namespace engine
