#pragma once
// A rope collider: what a rope end is attached to, and the phase of the physics colliders
// on its object as the ropes see them. On an object without physics colliders it is a
// plain anchor point (a rope template's end colliders); on a limb or a prop it gives the
// limb's colliders a phase, which each rope may pass through (RopeBlueprint::passPhases).
// Colliders without one are phase 0.
#include "scene/component.h"
#include "scene/type_registry.h"

namespace engine {

class RopeCollider final : public Component {
  public:
    static const TypeInfo& StaticType();
    RopeCollider() = default;

    /// Collision phase, 0 to 31.
    int Phase() const { return _phase; }
    /// Refuses values outside 0..31 with an error.
    void SetPhase(int phase);

  private:
    int _phase = 0;
};

/// The phase that ropes see for the colliders on `object`: its rope collider's, or 0.
int RopePhaseOf(const GameObject& object);

}  // namespace engine
