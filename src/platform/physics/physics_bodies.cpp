// Bullet bodies made from a RigidBody and its parts: the shape (one part, or a compound
// around the centre of mass), the mass and inertia, the flags and the pose.
#include "physics/physics_scene.h"

#include <algorithm>
#include <cmath>

#include "physics/collider.h"
#include "physics/node_pose.h"
#include "physics/rigid_body.h"
#include "scene/game_object.h"

namespace engine::detail {
namespace {

float DampingFactor(float perSecond) {
    // Bullet keeps (1 - factor) of the speed per second.
    return std::clamp(1.0f - std::exp(-std::max(perSecond, 0.0f)), 0.0f, 1.0f);
}

}  // namespace

void PhysicsScene::ApplyBodyProperties(BodyRecord& r) {
    if (!r.body || !r.component) return;
    const RigidBody& c = *r.component;
    btRigidBody& b = *r.body;
    b.setDamping(DampingFactor(c._damping), DampingFactor(c._angularDamping));
    if (c._useGravity) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(_world->getGravity());
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    if (r.inWorld && !r.kinematic) b.activate(true);
}

void PhysicsScene::BuildBody(BodyRecord& b) {
    RigidBody& rb = *b.component;
    if (b.inWorld) {
        rb._velocity = ToGlm(b.body->getLinearVelocity());
        rb._angularVelocity = ToGlm(b.body->getAngularVelocity());
        _world->removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    for (auto& j : _joints)
        if (j->a == &b || j->b == &b) RemoveJointConstraint(*j);

    const WorldPose np = ComputeWorldPose(rb.GetNode());
    b.nodePosition = np.position;
    b.nodeRotation = np.rotation;
    b.nodeScale = np.scale;
    b.depth = Depth(rb.GetNode());
    const btTransform nodeInverse = ToBt(np.position, np.rotation).inverse();

    // Each part's frame in the body node's space.
    float totalVolume = 0.0f;
    b.minSize = 0.0f;
    b.layers = 0;
    b.meets = 0;
    for (std::size_t i = 0; i < b.parts.size(); ++i) {
        ColliderRecord& p = *b.parts[i];
        p.partIndex = static_cast<int>(i);
        const WorldPose pp = ComputeWorldPose(p.component->GetNode());
        const glm::vec3 centre = pp.position + pp.rotation * (p.component->Center() * pp.scale);
        p.frame = nodeInverse * ToBt(centre, pp.rotation);
        totalVolume += p.volume;
        b.minSize = i == 0 ? p.minSize : std::min(b.minSize, p.minSize);
        b.layers |= p.layers;
        b.meets |= p.meets;
    }
    if (b.parts.empty()) {
        const int layer = rb.GetGameObject().Layer();
        b.layers = Layers::Mask(layer);
        b.meets = _settings.layers.Row(layer);
    }

    const bool kinematic = rb._isKinematic;
    const btScalar mass = kinematic ? 0.0f : rb._mass;
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = nullptr;
    if (b.compound) _oldShapes.push_back(std::move(b.compound));
    if (b.parts.size() == 1) {
        // One part needs no compound: the body's frame is the part's own, centred on it.
        ColliderRecord& p = *b.parts[0];
        b.com = p.frame;
        shape = p.shape.get();
        if (!kinematic) p.shape->calculateLocalInertia(mass, inertia);
    } else {
        b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.parts.size()));
        for (ColliderRecord* p : b.parts) b.compound->addChildShape(p->frame, p->shape.get());
        b.com.setIdentity();
        if (!b.parts.empty()) {
            // Centre of mass and principal axes, with the mass shared by volume.
            std::vector<btScalar> masses(b.parts.size());
            for (std::size_t i = 0; i < b.parts.size(); ++i)
                masses[i] = totalVolume > 0 ? rb._mass * b.parts[i]->volume / totalVolume
                                            : rb._mass / static_cast<float>(b.parts.size());
            btTransform principal;
            btVector3 principalInertia;
            b.compound->calculatePrincipalAxisTransform(masses.data(), principal, principalInertia);
            const btTransform inv = principal.inverse();
            for (std::size_t i = 0; i < b.parts.size(); ++i)
                b.compound->updateChildTransform(static_cast<int>(i), inv * b.parts[i]->frame,
                                                 i + 1 == b.parts.size());
            b.com = principal;
            if (!kinematic) inertia = principalInertia;
        } else if (!kinematic) {
            // No shape: move like a ball half a unit across.
            const btScalar i = 0.4f * mass * 0.25f;
            inertia = btVector3(i, i, i);
        }
        shape = b.compound.get();
    }
    b.comInverse = b.com.inverse();
    b.reach = 0.0f;
    if (shape && !b.parts.empty()) {
        btVector3 centre;
        btScalar radius = 0.0f;
        shape->getBoundingSphere(centre, radius);
        b.reach = (b.com * centre).length() + radius;
    }
    b.parked = false;
    if (!kinematic) {
        // Thin shapes can give a zero moment on one axis; Bullet then divides by zero.
        const btScalar floor = 1e-6f * std::max<btScalar>(mass, 1e-3f);
        inertia.setX(std::max(inertia.x(), floor));
        inertia.setY(std::max(inertia.y(), floor));
        inertia.setZ(std::max(inertia.z(), floor));
    }

    const btTransform t = ToBt(np.position, np.rotation) * b.com;
    b.motion.pose = t;
    // Only a kinematic body needs the motion state: Bullet reads its target pose there. A
    // moving body's pose is read straight from Bullet after the step, so Bullet is spared
    // handing every one of them a pose it would work out again for nobody.
    btMotionState* motion = kinematic ? &b.motion : nullptr;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, motion, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(static_cast<FilterTag*>(&b));
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
        b.body->setMotionState(motion);
    }
    int flags = b.body->getCollisionFlags();
    flags = kinematic ? (flags | btCollisionObject::CF_KINEMATIC_OBJECT)
                      : (flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    b.body->setCollisionFlags(flags);
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    b.body->updateInertiaTensor();
    b.body->setSleepingThresholds(_settings.sleepLinearSpeed, _settings.sleepAngularSpeed);
    if (kinematic) {
        b.body->setLinearVelocity(btVector3(0, 0, 0));
        b.body->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b.body->setLinearVelocity(ToBt(rb._velocity));
        b.body->setAngularVelocity(ToBt(rb._angularVelocity));
    }
    b.body->setInterpolationLinearVelocity(b.body->getLinearVelocity());
    b.body->setInterpolationAngularVelocity(b.body->getAngularVelocity());
    b.body->clearForces();

    _world->addRigidBody(b.body.get());
    b.inWorld = true;
    b.kinematic = kinematic;
    b.dirty = false;
    // Bullet puts bodies without mass to sleep as it adds them; ours stay as we say.
    if (kinematic || !_settings.allowSleep)
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    else
        b.body->forceActivationState(ACTIVE_TAG);
    b.body->setDeactivationTime(0);
    if (!kinematic && rb._sleepRequested) {
        b.body->forceActivationState(ISLAND_SLEEPING);
        rb._sleepRequested = false;
    }
    ApplyBodyProperties(b);
    _jointsDirty = _writeOrderDirty = true;
}

}  // namespace engine::detail
