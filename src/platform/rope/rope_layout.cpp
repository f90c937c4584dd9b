#include "rope/rope_layout.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "rope/rope_blueprint.h"
#include "rope/rope_state.h"

namespace engine::detail {
namespace {

// A segment within this share of the spacing of a whole one joins its neighbour.
constexpr float kShortest = 0.5f;

}  // namespace

void PlaceCursor(RopeState& s, float source) {
    const int m = s.Segments();
    s.cursorSide = source < 0.5f ? 0 : 1;
    if (m <= 1) {
        s.cursor = 0;
        return;
    }
    const float at = std::clamp(source, 0.0f, 1.0f) * s.RestLength();
    float sum = 0.0f;
    s.cursor = m - 1;
    for (int i = 0; i < m; ++i) {
        sum += s.rest[i];
        if (at < sum) {
            s.cursor = i;
            break;
        }
    }
}

void BuildRope(RopeState& s, const RopeBlueprint& blueprint, const glm::vec3& first,
               const glm::vec3& second, float length, float source, const glm::vec3& down) {
    const float spacing = blueprint.Spacing();
    // Whole segments, and the cursor's share: a remainder too short for a segment of its
    // own lengthens one of them.
    int whole = static_cast<int>(std::floor(length / spacing));
    float remainder = length - static_cast<float>(whole) * spacing;
    int segments = whole;
    if (whole == 0) {
        segments = 1;
        remainder = length;
    } else if (remainder >= kShortest * spacing) {
        segments = whole + 1;
    } else {
        remainder += spacing;
    }

    const int capacity =
        static_cast<int>(std::ceil(blueprint.maxLength / (kShortest * spacing))) + 4;
    s.Reserve(std::max(capacity, segments + 1));
    s.capacityLength = blueprint.maxLength;
    s.rest.assign(static_cast<std::size_t>(segments), spacing);
    const int cursor = std::clamp(
        static_cast<int>(std::floor(std::clamp(source, 0.0f, 1.0f) * segments)), 0, segments - 1);
    s.rest[static_cast<std::size_t>(cursor)] = remainder;
    s.SumRestLength();
    s.cursor = cursor;
    s.cursorSide = source < 0.5f ? 0 : 1;

    // Straight when the ends are as far apart as the rope is long, or farther (stretched
    // evenly). Otherwise folded to and fro across the line between the ends, sideways to
    // `down`, so that no segment starts squeezed and the rope starts no farther from that
    // line than one spacing (a sag could start it deep inside the ground below).
    const glm::vec3 span = second - first;
    const float gap = glm::length(span);
    const glm::vec3 line = gap > 1e-6f ? span / gap : -down;
    glm::vec3 side = glm::cross(line, down);
    if (glm::length(side) < 1e-4f) side = glm::cross(line, glm::vec3(1, 0, 0));
    if (glm::length(side) < 1e-4f) side = glm::cross(line, glm::vec3(0, 0, 1));
    side = glm::normalize(side);
    const bool folded = length > gap * 1.0001f;

    const auto n = static_cast<std::size_t>(segments + 1);
    s.position.resize(n);
    s.previous.resize(n);
    s.velocity.assign(n, glm::vec3(0.0f));
    s.inverseMass.assign(n, 1.0f / blueprint.particleMass);
    s.position[0] = first;
    float across = 0.0f, along = 0.0f;
    for (std::size_t i = 1; i < n; ++i) {
        const float r = s.rest[i - 1];
        const float advance = gap * r / std::max(length, 1e-9f);
        if (folded) {
            const float swing = std::sqrt(std::max(r * r - advance * advance, 0.0f));
            across += (i % 2 == 1) ? swing : -swing;
        }
        along += advance;
        s.position[i] = first + line * along + side * across;
    }
    s.position.back() = second;
    s.position.front() = first;
    s.previous = s.position;
    s.SizeScratch();
    s.targetLength = length;
    s.lengthPerSubstep = 0.0f;
    s.contacts.clear();
    s.surveyed = false;
    // Laid out afresh: nothing is known yet of how the rope stretches.
    s.substeps = 0;
    s.stretchAtOne = 0.0f;
    s.built = true;
}

}  // namespace engine::detail
