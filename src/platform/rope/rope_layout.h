#pragma once
// Internal: laying a rope's particles out afresh, and placing its length cursor.
#include <glm/vec3.hpp>

namespace engine {
struct RopeBlueprint;
}

namespace engine::detail {

struct RopeState;

/// Lays `length` m of rope from `first` to `second`: straight when the ends are that far
/// apart or farther, otherwise folded to and fro across the line between them, at right
/// angles to `down`. Every segment has the rest spacing but the cursor's, which takes the
/// rest.
void BuildRope(RopeState& s, const RopeBlueprint& blueprint, const glm::vec3& first,
               const glm::vec3& second, float length, float source, const glm::vec3& down);
/// Puts the cursor on the segment at `source` (0 at the first end, 1 at the second) of the
/// rest length.
void PlaceCursor(RopeState& s, float source);

}  // namespace engine::detail
