#pragma once
// Internal: one fixed step of one rope, in the order the rope system runs it:
//   BeginRopeStep   ends, bodies and nearby colliders as they stand after the rigid step;
//                   the substeps the rope needs; the length change planned over them
//   RopeSubstep     each of the rope's substeps (after the body proxies have moved on):
//                   the cursor's change, prediction with gravity and damping, the ends,
//                   the chain solved directly, contacts found along the moves and resolved
//                   (the chain solved again while they push hard), velocities from the
//                   moves
//   EndRopeStep     a rope whose numbers broke is laid out afresh
#include <glm/vec3.hpp>
#include <vector>

#include "rope/rope_state.h"

namespace engine {
class Collider;
class PhysicsWorld;
class RopeCollider;
struct RopeBlueprint;
}  // namespace engine

namespace engine::detail {

class BodyProxies;

struct StepSettings {
    /// Length of the fixed step, s, and the most substeps within it: the substeps of the
    /// rope system, of which a rope takes every one, every second, ... as it needs.
    float seconds = 1.0f / 60.0f;
    int substeps = 4;
    /// m/s².
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
};

/// `ends` are the rope's switched-on end colliders (null: loose, or switched off). `physics` may be null (no
/// collisions); `found` is scratch for its query.
void BeginRopeStep(RopeState& s, const RopeBlueprint& blueprint, RopeCollider* const ends[2],
                   const StepSettings& settings, BodyProxies& proxies, PhysicsWorld* physics,
                   std::vector<Collider*>& found);
/// Whether the rope takes system substep `k` (0 .. settings.substeps - 1) as a substep of
/// its own, and which of its own that is.
inline bool TakesSubstep(const RopeState& s, int k, int& own) {
    if (s.every == 1) {
        own = k;
        return true;
    }
    if ((k + 1) % s.every != 0) return false;
    own = (k + 1) / s.every - 1;
    return true;
}
/// The rope's own substep `k` of the step (0 .. s.substeps - 1).
void RopeSubstep(RopeState& s, const RopeBlueprint& blueprint, const StepSettings& settings, int k,
                 BodyProxies& proxies);
/// False when a position or velocity is no longer a finite number.
bool RopeIsFinite(const RopeState& s);

}  // namespace engine::detail
