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
    s.cursor = cursor;
    s.cursorSide = source < 0.5f ? 0 : 1;

    // The path: straight, or two legs that meet below the middle with the rope's length.
    const glm::vec3 span = second - first;
    const float gap = glm::length(span);
    glm::vec3 apex = 0.5f * (first + second);
    const bool sags = length > gap * 1.0001f;
    if (sags) {
        glm::vec3 side =
            down - (gap > 1e-6f ? span * (glm::dot(down, span) / (gap * gap)) : glm::vec3(0.0f));
        if (glm::length(side) < 1e-4f) {
            // Hanging straight along `down`: sag sideways instead.
            side = glm::cross(span, glm::vec3(1, 0, 0));
            if (glm::length(side) < 1e-4f) side = glm::cross(span, glm::vec3(0, 0, 1));
        }
        side = glm::normalize(side);
        const float half = 0.5f * length, halfGap = 0.5f * gap;
        apex += side * std::sqrt(std::max(half * half - halfGap * halfGap, 0.0f));
    }
    const float leg = glm::distance(first, apex);

    const auto n = static_cast<std::size_t>(segments + 1);
    s.position.resize(n);
    s.previous.resize(n);
    s.velocity.assign(n, glm::vec3(0.0f));
    s.inverseMass.assign(n, 1.0f / blueprint.particleMass);
    float along = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) along += s.rest[i - 1];
        glm::vec3 p;
        if (!sags) {
            // Stretched evenly from end to end.
            p = first + span * (length > 0.0f ? along / length : 0.0f);
        } else if (along <= leg) {
            p = first + (apex - first) * (leg > 0.0f ? along / leg : 0.0f);
        } else {
            const float rest = glm::distance(apex, second);
            p = apex + (second - apex) * (rest > 0.0f ? (along - leg) / rest : 0.0f);
        }
        s.position[i] = p;
    }
    s.position.back() = second;
    s.position.front() = first;
    s.previous = s.position;
    s.SizeScratch();
    s.targetLength = length;
    s.lengthPerSubstep = 0.0f;
    s.contacts.clear();
    s.built = true;
}

}  // namespace engine::detail
