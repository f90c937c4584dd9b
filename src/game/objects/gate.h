#pragma once
// A gate with two leaves that blocks the way, and its key. Pinning the key and the gate
// together opens the gate: the key flies into the lock, turns and vanishes, the blocking
// collider goes off and the leaves swing open.
#include "fx/particle_effect.h"
#include "loop/routine.h"
#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace game {

class Key final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    /// Starts FlyToGateCr(target) on the key.
    void FlyToGate(engine::Node& target);
    engine::Routine FlyToGateCr(engine::Handle<engine::GameObject> target);

  private:
    engine::Handle<engine::RigidBody> _rigidbody;
};

class Gate final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();
    /// Starts OpenGatesCr on the gate.
    void OpenGates();
    engine::Routine OpenGatesCr();
    bool IsManual() const { return _isManual; }

    void Start() override;

  private:
    engine::Handle<engine::GameObject> _gateL;
    engine::Handle<engine::GameObject> _gateR;
    engine::Handle<Key> _key;
    engine::Handle<engine::Collider> _collider;
    engine::Handle<engine::GameObject> _keyTarget;
    engine::Handle<engine::ParticleEffect> _particle1;
    engine::Handle<engine::ParticleEffect> _particle2;
    bool _isManual = false;
};

}  // namespace game
