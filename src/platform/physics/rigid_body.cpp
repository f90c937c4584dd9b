/*
 * Holds a body's settings and runtime state, and passes changes on to the physics scene while the
 * component has a record there. Changing the mass or the kinematic flag rebuilds the body, while
 * gravity and damping are only applied again. Velocities reach a simulated body at once; forces
 * and moves are gathered in fields for the next step.
 */
#include "physics/rigid_body.h"

#include <cmath>
#include <string>

#include "base/log.h"
#include "physics/physics_scene.h"
#include "physics/physics_world.h"
#include "scene/fields.h"
#include "scene/world.h"

namespace engine {
namespace {
// A record alone isn't enough: the Bullet body must exist and be in the world before it is read or
// changed.
bool InWorld(const detail::BodyRecord* r) {
    return r && r->inWorld && r->body;
}
}  // namespace

const TypeInfo& RigidBody::StaticType() {
    return DefineType<RigidBody>("RigidBody", [](FieldTable<RigidBody>& t) {
        // Only the authored settings are listed; velocities, gathered forces and pending moves are
        // runtime state.
        t.Field("_isKinematic", &RigidBody::_isKinematic);
        t.Field("_useGravity", &RigidBody::_useGravity);
        t.Field("_mass", &RigidBody::_mass);
        t.Field("_damping", &RigidBody::_damping);
        t.Field("_angularDamping", &RigidBody::_angularDamping);
    });
}

void RigidBody::OnEnable() {
    if (PhysicsWorld* physics = PhysicsWorld::For(GetGameObject().GetWorld()))
        physics->Scene().AddBody(*this);
}

void RigidBody::OnDisable() {
    // There is no record when OnEnable found no physics world.
    if (_record) _record->scene->RemoveBody(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    _isKinematic = kinematic;
    if (_record) _record->scene->RebuildBody(*this);
}

void RigidBody::SetUseGravity(bool useGravity) {
    if (_useGravity == useGravity) return;
    _useGravity = useGravity;
    if (_record) _record->scene->ApplyBodyProperties(*_record);
}

void RigidBody::SetMass(float kilograms) {
    // Written as a negated test so that NaN is refused too: `kilograms <= 0` would be false for
    // it.
    if (!(kilograms > 0.0f) || !std::isfinite(kilograms)) {
        Log::Error("RigidBody.SetMass: " + std::to_string(kilograms) +
                       " kg is not a positive mass; the mass stays " + std::to_string(_mass),
                   GetGameObject().Path());
        return;
    }
    _mass = kilograms;
    if (_record) _record->scene->RebuildBody(*this);
}

void RigidBody::SetDamping(float perSecond) {
    // Zero is allowed here, unlike for mass; NaN, infinity and negative rates leave the old value.
    if (!(perSecond >= 0.0f) || !std::isfinite(perSecond)) {
        Log::Error("RigidBody.SetDamping: the rate must be 0 or more per second",
                   GetGameObject().Path());
        return;
    }
    _damping = perSecond;
    if (_record) _record->scene->ApplyBodyProperties(*_record);
}

void RigidBody::SetAngularDamping(float perSecond) {
    if (!(perSecond >= 0.0f) || !std::isfinite(perSecond)) {
        Log::Error("RigidBody.SetAngularDamping: the rate must be 0 or more per second",
                   GetGameObject().Path());
        return;
    }
    _angularDamping = perSecond;
    if (_record) _record->scene->ApplyBodyProperties(*_record);
}

glm::vec3 RigidBody::Velocity() const {
    return InWorld(_record) ? detail::ToGlm(_record->body->getLinearVelocity()) : _velocity;
}

void RigidBody::SetVelocity(const glm::vec3& v) {
    // Stored even when a body is simulated, but Velocity() reads the live value then.
    _velocity = v;
    if (InWorld(_record)) {
        _record->body->setLinearVelocity(detail::ToBt(v));
        // Bullet may have put the body to sleep, and a sleeping body would not move. A zero
        // velocity doesn't wake it.
        if (glm::dot(v, v) > 0.0f) _record->body->activate(true);
    }
}

glm::vec3 RigidBody::AngularVelocity() const {
    return InWorld(_record) ? detail::ToGlm(_record->body->getAngularVelocity()) : _angularVelocity;
}

void RigidBody::SetAngularVelocity(const glm::vec3& w) {
    _angularVelocity = w;
    if (InWorld(_record)) {
        _record->body->setAngularVelocity(detail::ToBt(w));
        if (glm::dot(w, w) > 0.0f) _record->body->activate(true);
    }
}

void RigidBody::MovePosition(const glm::vec3& p) {
    // Replaces any move still pending, whereas AddForce adds up.
    _movePosition = p;
}
void RigidBody::MoveRotation(const glm::quat& q) {
    _moveRotation = glm::normalize(q);
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    switch (mode) {
        case ForceMode::Force:
            _force += force;
            break;
        case ForceMode::Acceleration:
            // Stored as newtons: 3 m/s² on a 2 kg body adds 6 N.
            _force += force * _mass;
            break;
        case ForceMode::Impulse:
            // An impulse becomes a speed with the mass of this moment: 10 N·s on 4 kg adds 2.5
            // m/s, and a later SetMass doesn't alter it.
            _velocityChange += force / _mass;
            break;
        case ForceMode::VelocityChange:
            _velocityChange += force;
            break;
    }
}

void RigidBody::Sleep() {
    // Stays set when there is no simulated dynamic body to put to sleep.
    _sleepRequested = true;
    if (InWorld(_record) && !_isKinematic) {
        btRigidBody& b = *_record->body;
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        // Forced, because Bullet's plain setter won't leave DISABLE_DEACTIVATION.
        b.forceActivationState(ISLAND_SLEEPING);
        _sleepRequested = false;
    }
}

void RigidBody::WakeUp() {
    _sleepRequested = false;
    if (InWorld(_record) && !_isKinematic) {
        btRigidBody& b = *_record->body;
        // Where the settings forbid sleep, the body returns to the state that never deactivates.
        b.forceActivationState(_record->scene->Settings().allowSleep ? ACTIVE_TAG
                                                                     : DISABLE_DEACTIVATION);
        // Restarts Bullet's rest timer, so time already spent at rest doesn't count toward
        // sleeping again.
        b.setDeactivationTime(0);
    }
}

bool RigidBody::IsSleeping() const {
    if (InWorld(_record)) return _record->body->getActivationState() == ISLAND_SLEEPING;
    return _sleepRequested;
}

}  // namespace engine
