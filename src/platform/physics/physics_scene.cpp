/*
 * Keeps a Bullet world matched to records of the engine's bodies, colliders and joints. Reports
 * from components mostly just create, mark or orphan records; Flush later drops the orphans, finds
 * the body each collider belongs to, and rebuilds shapes, bodies, standalone objects and joints in
 * that order, each stage acting on flags left by earlier ones. A solid collider under a body
 * becomes one of its parts, while static colliders and triggers get a Bullet object of their own.
 * Both kinds of record start from a FilterTag, which contact filtering and ColliderOf read back
 * from Bullet's user pointers.
 */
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
    // Consent must be mutual. With x.layers 4, x.meets 8, y.layers 8 and y.meets 3, the first test
    // gives 8 but the second gives 3 & 4 = 0, so the pair is dropped.
    return (x.meets & y.layers) != 0 && (y.meets & x.layers) != 0;
}

// Bullet asks this when two boxes begin to overlap and then keeps the pair, so a later change of
// tags has no effect on it until one of the objects leaves the world and returns.
struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const auto* t0 = o0 ? static_cast<const FilterTag*>(o0->getUserPointer()) : nullptr;
        const auto* t1 = o1 ? static_cast<const FilterTag*>(o1->getUserPointer()) : nullptr;
        // An object without a tag falls back to Bullet's own group and mask rule.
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
    // Bullet's default user index is -1, which marks a shape without a layer. The upper bound also
    // keeps the shifts below within 32 bits.
    if (l0 < 0 || l1 < 0 || l0 > 31 || l1 > 31) return true;
    const auto m0 = static_cast<std::uint32_t>(s0->getUserIndex2());
    const auto m1 = static_cast<std::uint32_t>(s1->getUserIndex2());
    // For l0 = 2 and l1 = 5, bit 5 of m0 and bit 2 of m1 must both be set.
    return ((m0 >> l1) & 1u) != 0 && ((m1 >> l0) & 1u) != 0;
}

}  // namespace

PhysicsScene::PhysicsScene(World& world, PhysicsSettings& settings)
    : _engineWorld(world), _settings(settings) {
    // The world keeps raw pointers to these four objects, so they are made first; _world is
    // declared after them and is therefore destroyed before them.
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
    // These two callbacks are globals of Bullet, shared by every world in the process. PartsMeet
    // reads nothing but the shapes, so several scenes can install it.
    gCompoundChildShapePairCallback = &PartsMeet;
    gCompoundCompoundChildShapePairCallback = &PartsMeet;
}

// Constraints leave the world before the bodies they refer to. Components may outlive the scene,
// so their record pointers are cleared to keep them from reaching freed records.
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
    // Bodies go before colliders because the colliders own the shapes that the bodies use.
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
    // Pointing at itself lets TagsMeet compare a body with its own triggers by the same field.
    r->owningBody = r.get();
    body._record = r.get();
    _bodies.push_back(std::move(r));
    ++_epoch;
    // The new body may take over colliders on or below its node from a body higher up, or ones
    // that were static, so every collider's home is checked again.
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
    // With both links cut, the component can join again at once under a new record while the old
    // one waits for DropLeftBodies.
    body._record = nullptr;
    r->component = nullptr;
    _structureDirty = true;
}

void PhysicsScene::RebuildBody(RigidBody& body) {
    if (!body._record) return;
    body._record->dirty = true;
    _structureDirty = true;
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
    // Becoming a trigger or ceasing to be one can turn a part into a standalone object or back.
    // r->trigger keeps its old value until Rehome, because IsPart must still tell how the collider
    // is attached now.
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

// Pairs Bullet already holds are not filtered again, so standalone objects are taken out here and
// put back by AddStandalones, and all bodies are marked for rebuilding. Until the next Flush those
// standalone objects are absent from the world.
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
    // Bullet stores gravity per body and its world setter skips sleeping ones, so each body is
    // updated here as well.
    for (auto& b : _bodies) ApplyBodyProperties(*b);
}

// --- flush --------------------------------------------------------------------------------

void PhysicsScene::Flush() {
    if (!_structureDirty) return;
    // Cleared before the work, so that a report arriving during the flush leaves the flag set for
    // the next one.
    _structureDirty = false;
    ++_epoch;
    DropLeftJoints();
    DropLeftBodies();
    DropLeftColliders();
    // Must precede the two rebuilds: RebuildShapes uses IsPart to choose between marking a body
    // and removing an object, and bodies are made from their parts lists.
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
        // The last record fills the gap and i stays put, so it is checked next: if A has left A,
        // B, C, the list becomes C, B and C is examined at index 0. List order is not kept.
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
        // Joints that are still alive may also hold a constraint on this body, and it has to go
        // before the Bullet body is freed.
        for (auto& j : _joints)
            if (j->a == b || j->b == b) RemoveJointConstraint(*j);
        if (b->inWorld) _world->removeRigidBody(b->body.get());
        for (auto& c : _colliders) {
            if (c->owner != b) continue;
            if (!c->IsPart()) RemoveStandalone(*c);  // a trigger: it becomes static
            // Clearing the owner makes IsPart false, so the later Detach in Rehome does not reach
            // into the parts list of a freed body.
            c->owner = nullptr;
            c->owningBody = nullptr;
            c->needsHome = true;
        }
        b->parts.clear();
        ++_epoch;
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
        // Owners dropped earlier in this flush have already been nulled, so a part's owner is
        // still a valid record here. Detach marks it for rebuilding.
        Detach(*c);
        // Kept until the bodies that held it as a part are rebuilt.
        _leftColliders.push_back(std::move(_colliders[i]));
        _colliders[i] = std::move(_colliders.back());
        _colliders.pop_back();
    }
}

// Walks from the collider's own node to the root, and the nearest body with a live record wins.
// Bodies without one are passed over, so the collider falls to the next body above; null makes it
// static.
BodyRecord* PhysicsScene::FindOwner(const Collider& collider) const {
    for (const Node* n = &collider.GetNode(); n; n = n->Parent())
        for (const auto& comp : n->Owner().Components())
            if (auto* b = dynamic_cast<RigidBody*>(comp.get());
                b && b->_record && b->_record->component)
                return b->_record;
    return nullptr;
}

// Relies on the owner and trigger values under which the collider was attached, so call it before
// changing either. A part's shape stays in the Bullet body until that body is rebuilt.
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

// Harmless to repeat. The Bullet object is kept for reuse, and the cleared inWorld flag is what
// makes AddStandalones add it again.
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
        // In a full pass, a collider whose owner and trigger state are unchanged is left alone,
        // which spares its body a needless rebuild.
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
        // The shape carries a copy because PartsMeet sees shapes, not records. A new shape
        // therefore needs this call again.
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
        // The old shape must outlive this loop: a body or a removed object still points at it
        // until RebuildBodies or AddStandalones moves it to the new one.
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

void PhysicsScene::AddStandalones() {
    for (auto& rec : _colliders) {
        ColliderRecord& c = *rec;
        // A collider without a shape stays out of the world until a rebuild gives it one.
        if (!c.component || c.IsPart() || c.inWorld || !c.shape) continue;
        if (!c.object) {
            c.object = std::make_unique<btCollisionObject>();
            // The user pointer is a void pointer and is read back as a FilterTag, so it must be
            // stored as exactly that type.
            c.object->setUserPointer(static_cast<FilterTag*>(&c));
        }
        c.object->setCollisionShape(c.shape.get());
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        // A trigger still yields overlaps but pushes nothing.
        if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        const WorldPose pose = ComputeWorldPose(c.component->GetNode());
        // The centre is scaled, then rotated, then moved. At position (10, 0, 0) with centre (1,
        // 0, 0), scale 2 and a quarter turn about Y, it becomes (2, 0, 0), then (0, 0, -2), and
        // ends at (10, 0, -2).
        c.frame = ToBt(pose.position + pose.rotation * (c.component->Center() * pose.scale),
                       pose.rotation);
        c.poseClock = Node::ChangeClock();
        c.object->setWorldTransform(c.frame);
        c.object->setInterpolationWorldTransform(c.frame);
        // This group and mask matter only against untagged objects; between tagged ones
        // LayerFilter decides by layers.
        _world->addCollisionObject(c.object.get(), btBroadphaseProxy::StaticFilter,
                                   btBroadphaseProxy::AllFilter);
        // A trigger stays awake so that it keeps seeing a body that fell asleep inside it.
        c.object->forceActivationState(c.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        c.inWorld = true;
    }
}

// Holds raw pointers, so it must be rebuilt in the same flush that drops a body. Depths 2, 0, 1, 0
// for A, B, C, D give B, D, C, A; equal depths keep their list order.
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
    // The kind tells which record the tag is the base of, and so which downcast is valid.
    if (tag->kind == FilterTag::Kind::Collider)
        return const_cast<ColliderRecord*>(static_cast<const ColliderRecord*>(tag));
    const auto* body = static_cast<const BodyRecord*>(tag);
    // A body with a single part has no compound, so the part index is ignored.
    if (!body->compound) return body->parts.size() == 1 ? body->parts[0] : nullptr;
    if (partIndex < 0 || partIndex >= static_cast<int>(body->parts.size())) return nullptr;
    // Depends on the compound's children being in the same order as parts.
    return body->parts[partIndex];
}

btTransform PhysicsScene::ShapeWorldTransform(const ColliderRecord& c) const {
    if (!c.IsPart()) return c.frame;
    const BodyRecord& b = *c.owner;
    if (!b.body) return c.frame;
    // Read from right to left: the part's frame in node space, then into centre-of-mass space,
    // then into the world. Without rotation, a body at height 5 whose centre of mass lies 1 above
    // its node puts a part at 0.5 in node space at 0.5 - 1 + 5 = 4.5.
    return b.body->getWorldTransform() * b.comInverse * c.frame;
}

}  // namespace engine::detail
