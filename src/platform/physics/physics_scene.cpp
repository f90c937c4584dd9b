#include "physics/physics_scene.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "physics/collider.h"
#include "physics/joint.h"
#include "physics/node_pose.h"
#include "physics/rigid_body.h"
#include "physics/shape_builder.h"
#include "scene/world.h"

namespace engine::detail {
namespace {

// The contact rule: two static colliders never meet, nor do the parts and triggers of one
// body; otherwise both layers must meet.
bool TagsMeet(const FilterTag& x, const FilterTag& y) {
    if (!x.owningBody && !y.owningBody) return false;
    if (x.owningBody && x.owningBody == y.owningBody) return false;
    return (x.meets & y.layers) != 0 && (y.meets & x.layers) != 0;
}

struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const auto* t0 = o0 ? static_cast<const FilterTag*>(o0->getUserPointer()) : nullptr;
        const auto* t1 = o1 ? static_cast<const FilterTag*>(o1->getUserPointer()) : nullptr;
        if (!t0 || !t1) {
            return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0 &&
                   (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) != 0;
        }
        return TagsMeet(*t0, *t1);
    }
};

// Parts of one body may lie on different layers: compound shapes are filtered part by
// part. Our shapes carry their layer in the user index and the layers they meet in the
// second one; shapes without them (not ours) always pass.
bool PartsMeet(const btCollisionShape* s0, const btCollisionShape* s1) {
    const int l0 = s0->getUserIndex(), l1 = s1->getUserIndex();
    if (l0 < 0 || l1 < 0 || l0 > 31 || l1 > 31) return true;
    const auto m0 = static_cast<std::uint32_t>(s0->getUserIndex2());
    const auto m1 = static_cast<std::uint32_t>(s1->getUserIndex2());
    return ((m0 >> l1) & 1u) != 0 && ((m1 >> l0) & 1u) != 0;
}

float DampingFactor(float perSecond) {
    // Bullet keeps (1 - factor) of the speed per second.
    return std::clamp(1.0f - std::exp(-std::max(perSecond, 0.0f)), 0.0f, 1.0f);
}

glm::quat JointFrameRotation(const glm::vec3& axis, const glm::vec3& swing, JointKind kind) {
    const glm::vec3 x = glm::normalize(axis);
    glm::vec3 y = swing - glm::dot(swing, x) * x;
    if (glm::dot(y, y) < 1e-10f)
        y = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) - x.y * x : glm::vec3(1, 0, 0) - x.x * x;
    y = glm::normalize(y);
    const glm::vec3 z = glm::cross(x, y);
    // A cone twists about its frame's x; a hinge turns about its frame's z, zero along x.
    if (kind == JointKind::ConeTwist) return glm::quat_cast(glm::mat3(x, y, z));
    return glm::quat_cast(glm::mat3(y, glm::cross(x, y), x));
}

}  // namespace

PhysicsScene::PhysicsScene(World& world, PhysicsSettings& settings)
    : _engineWorld(world), _settings(settings) {
    _config = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_config.get());
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    _world = std::make_unique<btDiscreteDynamicsWorld>(_dispatcher.get(), _broadphase.get(),
                                                       _solver.get(), _config.get());
    _world->setGravity(ToBt(settings.gravity));
    _world->getSolverInfo().m_numIterations = std::max(1, settings.solverIterations);
    // Static colliders are moved by hand and their boxes refreshed then.
    _world->setForceUpdateAllAabbs(false);
    _filter = std::make_unique<LayerFilter>();
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    gCompoundChildShapePairCallback = &PartsMeet;
    gCompoundCompoundChildShapePairCallback = &PartsMeet;
}

PhysicsScene::~PhysicsScene() {
    for (auto& j : _joints) {
        if (j->constraint) _world->removeConstraint(j->constraint.get());
        if (j->component) j->component->_record = nullptr;
    }
    for (auto& b : _bodies) {
        if (b->inWorld) _world->removeRigidBody(b->body.get());
        if (b->component) b->component->_record = nullptr;
    }
    for (auto& c : _colliders) {
        if (c->inWorld && c->object) _world->removeCollisionObject(c->object.get());
        if (c->component) c->component->_record = nullptr;
    }
    _joints.clear();
    _bodies.clear();
    _colliders.clear();
    _leftColliders.clear();
    _oldShapes.clear();
}

// --- reports from the components ----------------------------------------------------------

void PhysicsScene::AddBody(RigidBody& body) {
    if (body._record) return;
    auto r = std::make_unique<BodyRecord>();
    r->scene = this;
    r->component = &body;
    r->id = body.Id();
    r->owningBody = r.get();
    body._record = r.get();
    _bodies.push_back(std::move(r));
    _structureDirty = _rehomeAll = _jointsDirty = _writeOrderDirty = true;
}

void PhysicsScene::RemoveBody(RigidBody& body) {
    BodyRecord* r = body._record;
    if (!r) return;
    if (r->inWorld) {
        // It keeps moving as it was if it comes back.
        body._velocity = ToGlm(r->body->getLinearVelocity());
        body._angularVelocity = ToGlm(r->body->getAngularVelocity());
    }
    body._record = nullptr;
    r->component = nullptr;
    _structureDirty = true;
}

void PhysicsScene::RebuildBody(RigidBody& body) {
    if (!body._record) return;
    body._record->dirty = true;
    _structureDirty = true;
}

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

void PhysicsScene::AddCollider(Collider& collider) {
    if (collider._record) return;
    auto r = std::make_unique<ColliderRecord>();
    r->scene = this;
    r->component = &collider;
    r->id = collider.Id();
    r->trigger = collider._isTrigger;
    r->layer = collider.GetGameObject().Layer();
    collider._record = r.get();
    _colliders.push_back(std::move(r));
    _structureDirty = true;
}

void PhysicsScene::RemoveCollider(Collider& collider) {
    ColliderRecord* r = collider._record;
    if (!r) return;
    collider._record = nullptr;
    r->component = nullptr;
    _structureDirty = true;
}

void PhysicsScene::ColliderChanged(Collider& collider) {
    ColliderRecord* r = collider._record;
    if (!r) return;
    r->shapeDirty = true;
    if (r->trigger != collider._isTrigger) r->needsHome = true;
    _structureDirty = true;
}

void PhysicsScene::AddJoint(Joint& joint) {
    if (joint._record) return;
    auto r = std::make_unique<JointRecord>();
    r->scene = this;
    r->component = &joint;
    r->id = joint.Id();
    joint._record = r.get();
    _joints.push_back(std::move(r));
    _structureDirty = _jointsDirty = true;
}

void PhysicsScene::RemoveJoint(Joint& joint) {
    JointRecord* r = joint._record;
    if (!r) return;
    joint._record = nullptr;
    r->component = nullptr;
    _structureDirty = _jointsDirty = true;
}

void PhysicsScene::JointChanged(Joint& joint) {
    if (!joint._record) return;
    joint._record->dirty = true;
    _structureDirty = _jointsDirty = true;
}

void PhysicsScene::RefilterAll() {
    for (auto& c : _colliders) {
        if (!c->component) continue;
        UpdateTags(*c);
        if (c->IsPart())
            c->owner->dirty = true;
        else
            RemoveStandalone(*c);
    }
    for (auto& b : _bodies) b->dirty = true;
    _structureDirty = true;
}

void PhysicsScene::GravityChanged() {
    _world->setGravity(ToBt(_settings.gravity));
    for (auto& b : _bodies) ApplyBodyProperties(*b);
}

// --- flush --------------------------------------------------------------------------------

void PhysicsScene::Flush() {
    if (!_structureDirty) return;
    _structureDirty = false;
    DropLeftJoints();
    DropLeftBodies();
    DropLeftColliders();
    Rehome();
    RebuildShapes();
    RebuildBodies();
    AddStandalones();
    _leftColliders.clear();
    _oldShapes.clear();
    BuildJoints();
    if (_writeOrderDirty) RebuildWriteOrder();
}

void PhysicsScene::DropLeftJoints() {
    for (std::size_t i = 0; i < _joints.size();) {
        if (_joints[i]->component) {
            ++i;
            continue;
        }
        RemoveJointConstraint(*_joints[i]);
        _joints[i] = std::move(_joints.back());
        _joints.pop_back();
    }
}

void PhysicsScene::DropLeftBodies() {
    for (std::size_t i = 0; i < _bodies.size();) {
        BodyRecord* b = _bodies[i].get();
        if (b->component) {
            ++i;
            continue;
        }
        for (auto& j : _joints)
            if (j->a == b || j->b == b) RemoveJointConstraint(*j);
        if (b->inWorld) _world->removeRigidBody(b->body.get());
        for (auto& c : _colliders) {
            if (c->owner != b) continue;
            if (!c->IsPart()) RemoveStandalone(*c);  // a trigger: it becomes static
            c->owner = nullptr;
            c->owningBody = nullptr;
            c->needsHome = true;
        }
        b->parts.clear();
        _bodies[i] = std::move(_bodies.back());
        _bodies.pop_back();
        _rehomeAll = _writeOrderDirty = _jointsDirty = true;
    }
}

void PhysicsScene::DropLeftColliders() {
    for (std::size_t i = 0; i < _colliders.size();) {
        ColliderRecord* c = _colliders[i].get();
        if (c->component) {
            ++i;
            continue;
        }
        Detach(*c);
        // Kept until the bodies that held it as a part are rebuilt.
        _leftColliders.push_back(std::move(_colliders[i]));
        _colliders[i] = std::move(_colliders.back());
        _colliders.pop_back();
    }
}

BodyRecord* PhysicsScene::FindOwner(const Collider& collider) const {
    for (const Node* n = &collider.GetNode(); n; n = n->Parent())
        for (const auto& comp : n->Owner().Components())
            if (auto* b = dynamic_cast<RigidBody*>(comp.get());
                b && b->_record && b->_record->component)
                return b->_record;
    return nullptr;
}

void PhysicsScene::Detach(ColliderRecord& c) {
    if (c.IsPart()) {
        auto& parts = c.owner->parts;
        parts.erase(std::remove(parts.begin(), parts.end(), &c), parts.end());
        c.owner->dirty = true;
    } else {
        RemoveStandalone(c);
    }
    c.partIndex = -1;
}

void PhysicsScene::RemoveStandalone(ColliderRecord& c) {
    if (c.inWorld && c.object) _world->removeCollisionObject(c.object.get());
    c.inWorld = false;
}

void PhysicsScene::Rehome() {
    const bool all = _rehomeAll;
    _rehomeAll = false;
    for (auto& rec : _colliders) {
        ColliderRecord& c = *rec;
        if (!c.component || (!all && !c.needsHome)) continue;
        BodyRecord* owner = FindOwner(*c.component);
        const bool trigger = c.component->_isTrigger;
        if (!c.needsHome && owner == c.owner && trigger == c.trigger) continue;
        Detach(c);
        c.owner = owner;
        c.owningBody = owner;
        c.trigger = trigger;
        c.needsHome = false;
        if (c.IsPart()) {
            owner->parts.push_back(&c);
            owner->dirty = true;
        }
    }
}

void PhysicsScene::UpdateTags(ColliderRecord& c) {
    c.layers = Layers::Mask(c.layer);
    c.meets = _settings.layers.Row(c.layer);
    if (c.shape) {
        c.shape->setUserIndex(c.layer);
        c.shape->setUserIndex2(static_cast<int>(c.meets));
    }
}

void PhysicsScene::RebuildShapes() {
    for (auto& rec : _colliders) {
        ColliderRecord& c = *rec;
        if (!c.component || !c.shapeDirty) continue;
        c.shapeDirty = false;
        const WorldPose pose = ComputeWorldPose(c.component->GetNode());
        BuiltShape built = BuildShape(*c.component, pose.scale);
        // A standalone object is added again with the new shape; a part's body is rebuilt.
        if (c.IsPart())
            c.owner->dirty = true;
        else
            RemoveStandalone(c);
        if (c.shape) _oldShapes.push_back(std::move(c.shape));
        c.shape = std::move(built.shape);
        c.volume = built.volume;
        c.minSize = built.minSize;
        c.builtScale = pose.scale;
        c.layer = c.component->GetGameObject().Layer();
        UpdateTags(c);
    }
}

void PhysicsScene::RebuildBodies() {
    for (auto& b : _bodies)
        if (b->component && b->dirty) BuildBody(*b);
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
    if (!kinematic) {
        // Thin shapes can give a zero moment on one axis; Bullet then divides by zero.
        const btScalar floor = 1e-6f * std::max<btScalar>(mass, 1e-3f);
        inertia.setX(std::max(inertia.x(), floor));
        inertia.setY(std::max(inertia.y(), floor));
        inertia.setZ(std::max(inertia.z(), floor));
    }

    const btTransform t = ToBt(np.position, np.rotation) * b.com;
    b.motion.pose = t;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, &b.motion, shape, inertia);
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(static_cast<FilterTag*>(&b));
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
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

void PhysicsScene::AddStandalones() {
    for (auto& rec : _colliders) {
        ColliderRecord& c = *rec;
        if (!c.component || c.IsPart() || c.inWorld || !c.shape) continue;
        if (!c.object) {
            c.object = std::make_unique<btCollisionObject>();
            c.object->setUserPointer(static_cast<FilterTag*>(&c));
        }
        c.object->setCollisionShape(c.shape.get());
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        const WorldPose pose = ComputeWorldPose(c.component->GetNode());
        c.frame = ToBt(pose.position + pose.rotation * (c.component->Center() * pose.scale),
                       pose.rotation);
        c.object->setWorldTransform(c.frame);
        c.object->setInterpolationWorldTransform(c.frame);
        _world->addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter);
        // A trigger stays awake so that it keeps seeing a body that fell asleep inside it.
        c.object->forceActivationState(c.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        c.inWorld = true;
    }
}

void PhysicsScene::RemoveJointConstraint(JointRecord& j) {
    if (j.constraint) {
        _world->removeConstraint(j.constraint.get());
        j.constraint.reset();
    }
    j.a = j.b = nullptr;
    j.dirty = true;
}

void PhysicsScene::BuildJoints() {
    if (!_jointsDirty) return;
    _jointsDirty = false;
    for (auto& j : _joints) {
        if (!j->component) continue;
        if (j->constraint && !j->dirty) continue;
        // One that must wait for a body is tried again when the bodies change.
        RemoveJointConstraint(*j);
        BuildJoint(*j);
    }
}

bool PhysicsScene::BuildJoint(JointRecord& j) {
    Joint& joint = *j.component;
    RigidBody* own = nullptr;
    for (const auto& comp : joint.GetGameObject().Components())
        if (auto* b = dynamic_cast<RigidBody*>(comp.get());
            b && b->_record && b->_record->inWorld) {
            own = b;
            break;
        }
    if (!own) return false;  // built once its body is in
    BodyRecord* a = own->_record;
    BodyRecord* b = nullptr;
    RigidBody* connected = nullptr;
    if (joint._connectedBody.IsSet()) {
        connected = joint._connectedBody.Get();
        if (!connected || !connected->_record || !connected->_record->inWorld) return false;
        b = connected->_record;
        if (b == a) {
            Log::Error("Joint: a joint cannot connect its body to itself",
                       joint.GetGameObject().Path());
            j.dirty = false;
            return false;
        }
    }

    const WorldPose pa = ComputeWorldPose(own->GetNode());
    const glm::quat frameRotation = JointFrameRotation(joint._axis, joint._swingAxis, joint.Kind());
    const glm::vec3 pivot = joint._anchor * pa.scale;
    WorldPose pb;
    if (connected) pb = ComputeWorldPose(connected->GetNode());
    if (!joint._connectedFrameSet) {
        const glm::vec3 worldPivot = pa.position + pa.rotation * pivot;
        const glm::quat worldFrame = pa.rotation * frameRotation;
        if (connected) {
            const glm::quat inv = glm::inverse(pb.rotation);
            joint._connectedAnchor =
                (inv * (worldPivot - pb.position)) / glm::max(glm::abs(pb.scale), glm::vec3(1e-6f));
            joint._connectedRotation = inv * worldFrame;
        } else {
            joint._connectedAnchor = worldPivot;
            joint._connectedRotation = worldFrame;
        }
        joint._connectedFrameSet = true;
    }
    const btTransform frameA = a->comInverse * ToBt(pivot, frameRotation);
    const btTransform frameB =
        b ? b->comInverse * ToBt(joint._connectedAnchor * pb.scale, joint._connectedRotation)
          : ToBt(joint._connectedAnchor, joint._connectedRotation);
    btRigidBody& bodyB = b ? *b->body : btTypedConstraint::getFixedBody();

    if (joint.Kind() == JointKind::ConeTwist) {
        const auto& cone = static_cast<const ConeTwistJoint&>(joint);
        auto c = std::make_unique<btConeTwistConstraint>(*a->body, bodyB, frameA, frameB);
        // Bullet swings first about the frame's z (our third axis), then about y (ours).
        c->setLimit(glm::radians(cone.SwingLimit2()), glm::radians(cone.SwingLimit1()),
                    glm::radians(cone.TwistLimit()));
        j.constraint = std::move(c);
    } else {
        const auto& hinge = static_cast<const HingeJoint&>(joint);
        auto c = std::make_unique<btHingeConstraint>(*a->body, bodyB, frameA, frameB, false);
        c->setLimit(glm::radians(hinge.LowLimit()), glm::radians(hinge.HighLimit()));
        j.constraint = std::move(c);
    }
    j.constraint->setOverrideNumSolverIterations(
        std::max(_settings.jointSolverIterations, _settings.solverIterations));
    _world->addConstraint(j.constraint.get(),
                          /*disableCollisionsBetweenLinkedBodies=*/b != nullptr);
    j.a = a;
    j.b = b;
    j.dirty = false;
    return true;
}

void PhysicsScene::RebuildWriteOrder() {
    _writeOrderDirty = false;
    _writeOrder.clear();
    for (auto& b : _bodies)
        if (b->component) _writeOrder.push_back(b.get());
    std::stable_sort(_writeOrder.begin(), _writeOrder.end(),
                     [](const BodyRecord* x, const BodyRecord* y) { return x->depth < y->depth; });
}

ColliderRecord* PhysicsScene::ColliderOf(const btCollisionObject* object, int partIndex) const {
    const auto* tag = object ? static_cast<const FilterTag*>(object->getUserPointer()) : nullptr;
    if (!tag) return nullptr;
    if (tag->kind == FilterTag::Kind::Collider)
        return const_cast<ColliderRecord*>(static_cast<const ColliderRecord*>(tag));
    const auto* body = static_cast<const BodyRecord*>(tag);
    if (!body->compound) return body->parts.size() == 1 ? body->parts[0] : nullptr;
    if (partIndex < 0 || partIndex >= static_cast<int>(body->parts.size())) return nullptr;
    return body->parts[partIndex];
}

btTransform PhysicsScene::ShapeWorldTransform(const ColliderRecord& c) const {
    if (!c.IsPart()) return c.frame;
    const BodyRecord& b = *c.owner;
    if (!b.body) return c.frame;
    return b.body->getWorldTransform() * b.comInverse * c.frame;
}

}  // namespace engine::detail
