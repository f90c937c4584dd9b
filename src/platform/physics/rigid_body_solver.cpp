// The calls that let a solver running after the rigid-body step (the rope package) push on
// a body: its inverse mass and inertia, impulses that act at once, and a pose correction.
// A correction moves only the simulated body: moving its node would drag the nodes of
// child bodies (a ragdoll's limbs hang below its pelvis) and make them jump.
#include <cmath>

#include "physics/physics_scene.h"
#include "physics/rigid_body.h"
#include "scene/node.h"

namespace engine {
namespace {

btRigidBody* Simulated(detail::BodyRecord* r) {
    if (!r || !r->inWorld || !r->body || r->kinematic || !r->component) return nullptr;
    return r->body->getInvMass() > 0.0f ? r->body.get() : nullptr;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

float RigidBody::InverseMass() const {
    const btRigidBody* b = Simulated(_record);
    return b ? b->getInvMass() : 0.0f;
}

glm::mat3 RigidBody::InverseInertiaWorld() const {
    const btRigidBody* b = Simulated(_record);
    if (!b) return glm::mat3(0.0f);
    const btMatrix3x3& m = b->getInvInertiaTensorWorld();
    glm::mat3 out;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[col][row] = m[row][col];
    return out;
}

glm::vec3 RigidBody::CenterOfMass() const {
    if (_record && _record->inWorld && _record->body)
        return detail::ToGlm(_record->body->getCenterOfMassPosition());
    return GetNode().Position();
}

void RigidBody::ApplyImpulseAtPoint(const glm::vec3& impulse, const glm::vec3& worldPoint) {
    btRigidBody* b = Simulated(_record);
    if (!b || !Finite(impulse) || !Finite(worldPoint)) return;
    b->applyImpulse(detail::ToBt(impulse), detail::ToBt(worldPoint) - b->getCenterOfMassPosition());
    b->activate(true);
}

void RigidBody::ApplyAngularImpulse(const glm::vec3& impulse) {
    btRigidBody* b = Simulated(_record);
    if (!b || !Finite(impulse)) return;
    b->applyTorqueImpulse(detail::ToBt(impulse));
    b->activate(true);
}

void RigidBody::ShiftPose(const glm::vec3& offset, const glm::quat& turn) {
    btRigidBody* b = Simulated(_record);
    if (!b || !Finite(offset) || !std::isfinite(glm::dot(turn, turn))) return;
    btTransform t = b->getWorldTransform();
    t.setOrigin(t.getOrigin() + detail::ToBt(offset));
    t.setRotation((detail::ToBt(glm::normalize(turn)) * t.getRotation()).normalized());
    b->setWorldTransform(t);
    b->setInterpolationWorldTransform(t);
    _record->motion.pose = t;
    b->updateInertiaTensor();
    // The node is written from the body after the next step; being active makes sure of it.
    b->activate(true);
}

}  // namespace engine
