#pragma once
// Internal: one fixed step of one rope, in the order the rope system runs it:
//   BeginRopeStep   ends, bodies and nearby colliders as they stand after the rigid step;
//                   the length change planned over the step
//   RopeSubstep     each substep (after the body proxies have moved on): the cursor's
//                   change, prediction with gravity and damping, the ends, the chain
//                   solved directly, contacts found along the moves and resolved (the
//                   chain solved again while they push hard), velocities from the moves
//   EndRopeStep     a rope whose numbers broke is laid out afresh
#include <glm/vec3.hpp>
#include <vector>

namespace engine {
class Collider;
class PhysicsWorld;
class RopeCollider;
struct RopeBlueprint;
}  // namespace engine

namespace engine::detail {

class BodyProxies;
struct RopeState;

struct StepSettings {
    /// Length of the fixed step, s, and the substeps within it.
    float seconds = 1.0f / 60.0f;
    int substeps = 4;
    /// m/s².
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
};

/// `ends` are the rope's end colliders (null: loose). `physics` may be null (no
/// collisions); `found` is scratch for its query.
void BeginRopeStep(RopeState& s, const RopeBlueprint& blueprint, RopeCollider* const ends[2],
                   const StepSettings& settings, BodyProxies& proxies, PhysicsWorld* physics,
                   std::vector<Collider*>& found);
/// Substep `k` of the step.
void RopeSubstep(RopeState& s, const RopeBlueprint& blueprint, const StepSettings& settings, int k,
                 BodyProxies& proxies);
/// False when a position or velocity is no longer a finite number.
bool RopeIsFinite(const RopeState& s);

}  // namespace engine::detail
