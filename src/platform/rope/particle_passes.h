#pragma once
// Internal: the passes over every particle of a rope that each substep makes, on the
// positions and velocities as flat runs of floats, four lanes at a time where the
// processor has them. Every lane does what the one-at-a-time code does, in the same order,
// so both give the same numbers to the last digit.
#include <glm/vec3.hpp>

namespace engine::detail {

struct RopeState;

/// Each node's position is kept as its previous one; the particles fall by `fall` (m/s)
/// and keep the share `keep` of their speed, then move on for `h` seconds. An end that is
/// attached (no mass of its own) keeps its velocity and position: its attachment places it.
void PredictParticles(RopeState& s, const glm::vec3& fall, float keep, float h);
/// Velocities from the substep's moves.
void MoveVelocities(RopeState& s, float perSecond);
/// The same, and the survey of the rope as the step leaves it (its length, the box it
/// sweeps at its speeds in `seconds`, the fastest speed) into s.survey. Answers whether
/// every position and velocity is still a finite number.
bool MoveVelocitiesAndSurvey(RopeState& s, float perSecond, float seconds);

}  // namespace engine::detail
