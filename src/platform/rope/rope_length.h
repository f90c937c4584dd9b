#pragma once
// Internal: changing a rope's rest length at its cursor. The cursor's segment grows or
// shrinks; a segment grown past 1.5 spacings splits off a new particle, and one shrunk below
// half a spacing merges with its neighbour, so that every segment stays within [0.5, 1.5]
// of the rest spacing. A new particle takes its place on the segment it splits, and the
// velocity there, so that nothing jumps.
namespace engine::detail {

struct RopeState;

/// Adds `delta` m (negative: takes it away) at the cursor. `inverseMass` is a new
/// particle's, in 1/kg.
void ChangeRestLength(RopeState& s, float delta, float spacing, float inverseMass);

}  // namespace engine::detail
