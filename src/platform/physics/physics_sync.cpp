// The step: what the game moved goes into Bullet, Bullet simulates, and what Bullet moved
// goes back to the nodes.
#include <cmath>
#include <utility>

#include "base/log.h"
#include "physics/collider.h"
#include "physics/node_pose.h"
#include "physics/physics_scene.h"
#include "physics/rigid_body.h"
#include "scene/game_object.h"

namespace engine::detail {
namespace {

// Below these a node counts as where we left it: 0.1 mm, and about 0.05 degrees (the
// pose of a child node does not survive the trip through its parent's space exactly).
constexpr float kMovedDistanceSq = 1e-8f;
constexpr float kTurnedDot = 1e-7f;
// A body parked outside the awake region follows its node once in this many steps.
constexpr unsigned kParkedFollowSteps = 10;

bool Moved(const glm::vec3& p0, const glm::quat& q0, const glm::vec3& p1, const glm::quat& q1) {
    const glm::vec3 d = p1 - p0;
    return glm::dot(d, d) > kMovedDistanceSq || 1.0f - std::abs(glm::dot(q0, q1)) > kTurnedDot;
}

bool Finite(const btVector3& o, const btQuaternion& q) {
    return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) &&
           std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w());
}

// Every collider a kinematic part passes on its way, nearest or not.
struct SweepHits final : btCollisionWorld::ConvexResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int part;
        btVector3 point, normal;
    };
    const FilterTag* self = nullptr;
    std::vector<Hit>* hits = nullptr;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const auto* t = o ? static_cast<const FilterTag*>(o->getUserPointer()) : nullptr;
        if (!t || t->owningBody == self->owningBody) return false;
        return (self->meets & t->layers) != 0 && (t->meets & self->layers) != 0;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        hits->push_back({r.m_hitCollisionObject,
                         r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1,
                         r.m_hitPointLocal, n});
        return m_closestHitFraction;  // 1: keep looking
    }
};

glm::vec3 VelocityOf(const ColliderRecord& c) {
    if (!c.owner || !c.owner->body) return glm::vec3(0.0f);
    return ToGlm(c.owner->body->getLinearVelocity());
}

}  // namespace

void PhysicsScene::Step(float seconds) {
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
        Log::Error("PhysicsWorld.Step: a step must last a positive, finite time");
        return;
    }
    ++_steps;
    _contacts.Begin();
    PickUpLayers();
    SyncStandalones();
    Flush();
    SyncBodies(seconds);
    Flush();  // bodies whose node was rescaled
    _world->stepSimulation(seconds, 0);
    WriteBack();
}

void PhysicsScene::PickUpLayers() {
    // Objects do not say whose layer changed, only that one did; a changed one is filtered
    // afresh.
    if (GameObject::LayerChanges() == _layerChangesSeen) return;
    _layerChangesSeen = GameObject::LayerChanges();
    for (auto& rec : _colliders) {
        ColliderRecord& c = *rec;
        if (!c.component) continue;
        const int layer = c.component->GetGameObject().Layer();
        if (layer == c.layer) continue;
        c.layer = layer;
        UpdateTags(c);
        if (c.IsPart())
            c.owner->dirty = true;
        else
            RemoveStandalone(c);
        _structureDirty = true;
    }
}

void PhysicsScene::SyncStandalones() {
    // Nothing moves a node in this pass, and colliders come in the order their objects
    // were made, so the one before often hangs from the same parent: that parent's pose is
    // worked out once for all of them.
    const Node* lastParent = nullptr;
    WorldPose parentPose;
    const auto known = [&lastParent, &parentPose](const Node& n, WorldPose& pose) {
        if (&n != lastParent) return false;
        pose = parentPose;
        return true;
    };
    for (auto& rec : _colliders) {
        ColliderRecord& c = *rec;
        if (!c.component || c.IsPart() || !c.inWorld) continue;
        const Node& node = c.component->GetNode();
        // Most stand still, scenery and all: their frame was worked out from these nodes.
        if (!node.ChangedSince(c.poseClock)) continue;
        if (const Node* parent = node.Parent(); parent && parent != lastParent) {
            lastParent = parent;
            parentPose = ComputeWorldPose(*parent);
        }
        const WorldPose pose = ComputeWorldPose(node, known);
        if (pose.scale != c.builtScale) {
            c.shapeDirty = true;
            _structureDirty = true;
            continue;
        }
        const btTransform t = ToBt(
            pose.position + pose.rotation * (c.component->Center() * pose.scale), pose.rotation);
        c.poseClock = Node::ChangeClock();
        if (t.getOrigin() == c.frame.getOrigin() && t.getRotation() == c.frame.getRotation())
            continue;
        c.frame = t;
        c.object->setWorldTransform(t);
        c.object->setInterpolationWorldTransform(t);
        _world->updateSingleAabb(c.object.get());
    }
}

void PhysicsScene::SyncBodies(float seconds) {
    const AwakeRegion& region = _awake;
    const auto outside = [&region](const glm::vec3& at, float reach) {
        const glm::vec3 d = at - region.centre;
        const float r = region.radius + reach;
        return std::isfinite(region.radius) && glm::dot(d, d) > r * r;
    };
    const auto unseen = [&region](const glm::vec3& at, float reach) {
        return glm::dot(at - region.eye, region.forward) < -reach;
    };
    // Nothing moves a node in this pass: a body above whose node's pose this pass has read
    // already gives the walk its start (a ragdoll's limbs hang from one another).
    const unsigned pass = ++_syncPass;
    const Node* self = nullptr;  // the node being read, whose body this pass has not read
    const auto synced = [this, pass, &self](const Node& n, WorldPose& pose) {
        if (&n == self) return false;
        const BodyRecord* r = RecordOn(n);
        if (!r || r->syncedPass != pass) return false;
        pose = {r->syncedPosition, r->syncedRotation, r->syncedScale};
        return true;
    };
    unsigned index = 0;
    for (auto& rec : _bodies) {
        BodyRecord& b = *rec;
        if (!b.component || !b.inWorld) continue;
        RigidBody& rb = *b.component;
        const bool sent = rb._movePosition.has_value() || rb._moveRotation.has_value();
        const unsigned turn = index++;
        const glm::vec3 velocityChange = std::exchange(rb._velocityChange, glm::vec3(0.0f));
        const glm::vec3 force = std::exchange(rb._force, glm::vec3(0.0f));
        // The parked take turns to look where their nodes went, spread over the steps.
        if (b.parked && b.kinematic && !sent && (_steps + turn) % kParkedFollowSteps != 0) continue;
        // A body asleep or standing still has its node where the last pass read it.
        const Node& node = rb.GetNode();
        self = &node;
        // A moving body whose node nothing has touched since the step placed it is where
        // the step put it.
        const bool asPlaced = !b.kinematic && b.placedClock != 0 && b.syncedClock != 0 &&
                              !node.ChangedSince(b.placedClock);
        const WorldPose np = !node.ChangedSince(b.syncedClock)
                                 ? WorldPose{b.syncedPosition, b.syncedRotation, b.syncedScale}
                             : asPlaced ? WorldPose{b.nodePosition, b.nodeRotation, b.syncedScale}
                                        : ComputeWorldPose(node, synced);
        b.syncedPosition = np.position;
        b.syncedRotation = np.rotation;
        b.syncedScale = np.scale;
        b.syncedPass = pass;
        b.syncedClock = Node::ChangeClock();
        if (np.scale != b.nodeScale) {
            b.dirty = true;  // rebuilt at the node's new pose and scale
            _structureDirty = true;
        }
        btRigidBody& body = *b.body;
        if (b.kinematic && !sent && outside(np.position, b.reach)) {
            // Parked: out of the step, but where its node is, for the queries.
            if (!b.parked) body.forceActivationState(DISABLE_SIMULATION);
            b.parked = true;
            const btTransform to = BodyTransformAt(b, np.position, np.rotation);
            body.setWorldTransform(to);
            body.setInterpolationWorldTransform(to);
            b.motion.pose = to;
            b.nodePosition = np.position;
            b.nodeRotation = np.rotation;
            _world->updateSingleAabb(&body);
            continue;
        }
        if (b.parked && b.kinematic) {
            // Back in the region: it jumps to its node, touching nothing on the way.
            b.parked = false;
            body.forceActivationState(DISABLE_DEACTIVATION);
            const btTransform to = BodyTransformAt(b, np.position, np.rotation);
            body.setWorldTransform(to);
            body.setInterpolationWorldTransform(to);
        }
        if (b.kinematic) {
            // Sent by a move, or following the node. Only a move is swept: a node that the
            // game places elsewhere jumps there, touching nothing on the way (a player put
            // on its start point must not hit everything in between).
            b.moved = sent;
            const glm::vec3 p = rb._movePosition.value_or(np.position);
            const glm::quat q = rb._moveRotation.value_or(np.rotation);
            const btTransform to = BodyTransformAt(b, p, q);
            const btTransform& from = body.getWorldTransform();
            const float distance = (to.getOrigin() - from.getOrigin()).length();
            if (b.moved && b.minSize > 0.0f && distance > _settings.sweepShare * b.minSize)
                SweepKinematic(b, from, to, seconds);
            b.motion.pose = to;
            b.nodePosition = p;
            b.nodeRotation = q;
        } else {
            if (sent || Moved(b.nodePosition, b.nodeRotation, np.position, np.rotation)) {
                // Placed by the game: it jumps there and keeps its velocity.
                const glm::vec3 p = rb._movePosition.value_or(np.position);
                const glm::quat q = rb._moveRotation.value_or(np.rotation);
                const btTransform t = BodyTransformAt(b, p, q);
                body.setWorldTransform(t);
                body.setInterpolationWorldTransform(t);
                b.motion.pose = t;
                b.nodePosition = p;
                b.nodeRotation = q;
                b.moved = sent;
                body.activate(true);
            }
            const glm::vec3 dv = velocityChange + force * (seconds / rb._mass);
            if (dv != glm::vec3(0.0f)) {
                body.setLinearVelocity(body.getLinearVelocity() + ToBt(dv));
                body.activate(true);
            } else if (!sent && body.isActive() && outside(np.position, b.reach) &&
                       unseen(np.position, b.reach)) {
                // Behind the camera and far away: it sleeps, as it would once still, until
                // something touches it. A ragdoll sleeps once all of its limbs are there.
                body.setActivationState(ISLAND_SLEEPING);
                b.parked = true;
            } else if (b.parked && !body.isActive() && !outside(np.position, b.reach)) {
                body.activate(true);  // back where it matters: it goes on as it was
            }
            if (body.isActive()) b.parked = false;
        }
        rb._movePosition.reset();
        rb._moveRotation.reset();
    }
}

void PhysicsScene::SweepKinematic(BodyRecord& b, const btTransform& from, const btTransform& to,
                                  float seconds) {
    thread_local std::vector<SweepHits::Hit> hits;
    for (ColliderRecord* part : b.parts) {
        if (!part->component || !part->component->IsAlive()) continue;
        // The part's frame in the body's frame.
        const btTransform local = b.comInverse * part->frame;
        hits.clear();
        SweepHits cb;
        cb.self = part;
        cb.hits = &hits;
        _world->convexSweepTest(part->shape.get(), from * local, to * local, cb);
        const glm::vec3 velocity = ToGlm(to.getOrigin() - from.getOrigin()) / seconds;
        for (const SweepHits::Hit& h : hits) {
            ColliderRecord* other = ColliderOf(h.object, h.part);
            if (!other || other == part || !other->component || !other->component->IsAlive())
                continue;
            if ((part->meets & other->layers) == 0 || (other->meets & part->layers) == 0) continue;
            _contacts.Add(part->id, other->id, b.id, other->owner ? other->owner->id : ObjectId{},
                          other->trigger, ToGlm(h.point), ToGlm(h.normal), 0.0f, velocity,
                          VelocityOf(*other));
        }
    }
}

const BodyRecord* PhysicsScene::RecordOn(const Node& node) const {
    const TypeInfo* bodyType = &RigidBody::StaticType();
    for (const auto& c : node.Owner().Components()) {
        if (&c->Type() != bodyType) continue;  // a final type
        const BodyRecord* r = static_cast<const RigidBody&>(*c)._record;
        return r && r->scene == this ? r : nullptr;
    }
    return nullptr;
}

void PhysicsScene::PlaceNode(const BodyRecord& b) {
    Node& node = b.component->GetNode();
    b.placed = _placing;
    const Node* parent = node.Parent();
    if (!parent) {
        SetWorldPose(node, b.nodePosition, b.nodeRotation);
        b.placedClock = Node::ChangeClock();
        return;
    }
    // The body nearest above that this pass has placed already: its node's pose is known.
    const auto placed = [this](const Node& n, WorldPose& pose) {
        const BodyRecord* r = RecordOn(n);
        if (!r || !r->component || r->placed != _placing) return false;
        pose = {r->nodePosition, r->nodeRotation, r->nodeScale};
        return true;
    };
    SetWorldPose(node, b.nodePosition, b.nodeRotation, ComputeWorldPose(*parent, placed));
    b.placedClock = Node::ChangeClock();
}

void PhysicsScene::WriteBack() {
    if (_writeOrderDirty) RebuildWriteOrder();
    BeginPlacing();
    for (BodyRecord* b : _writeOrder) {
        if (!b->component || !b->inWorld) continue;
        RigidBody& rb = *b->component;
        if (b->kinematic) {
            if (b->moved) PlaceNode(*b);
            b->moved = false;
            continue;
        }
        if (!b->body->isActive() && !b->moved) continue;
        b->moved = false;
        const btTransform t = b->body->getWorldTransform() * b->comInverse;
        const btQuaternion rotation = t.getRotation();
        if (!Finite(t.getOrigin(), rotation)) {
            // Never hand a broken pose to the scene: put the body back where its node is.
            Log::Error("PhysicsWorld: a body's pose became invalid; it is put back and stopped",
                       rb.GetGameObject().Path());
            const btTransform back = BodyTransformAt(*b, b->nodePosition, b->nodeRotation);
            b->body->setWorldTransform(back);
            b->body->setInterpolationWorldTransform(back);
            b->body->setLinearVelocity(btVector3(0, 0, 0));
            b->body->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        b->nodePosition = ToGlm(t.getOrigin());
        b->nodeRotation = ToGlm(rotation);
        PlaceNode(*b);
    }
}

void PhysicsScene::GatherContacts() {
    const float offset = _settings.contactOffset;
    const int count = _dispatcher->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        // A manifold's points nearly always name the same parts: the colliders, whether
        // they report, and their velocities are looked up again only when the parts change.
        int index0 = -2, index1 = -2;
        ColliderRecord *c0 = nullptr, *c1 = nullptr;
        bool reports = false, added = false;
        glm::vec3 velocity0(0.0f), velocity1(0.0f);
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > offset) continue;
            if (pt.m_index0 != index0 || pt.m_index1 != index1) {
                index0 = pt.m_index0;
                index1 = pt.m_index1;
                c0 = ColliderOf(m->getBody0(), index0);
                c1 = ColliderOf(m->getBody1(), index1);
                reports = c0 && c1 && c0->component && c1->component && c0->component->IsAlive() &&
                          c1->component->IsAlive() && (c0->meets & c1->layers) != 0 &&
                          (c1->meets & c0->layers) != 0;
                if (reports) {
                    velocity0 = VelocityOf(*c0);
                    velocity1 = VelocityOf(*c1);
                }
                added = false;
            }
            if (!reports) continue;
            const glm::vec3 point =
                ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            if (added) {
                _contacts.AddToLast(point, ToGlm(pt.m_normalWorldOnB), pt.getDistance());
                continue;
            }
            added = true;
            _contacts.Add(c0->id, c1->id, c0->owner ? c0->owner->id : ObjectId{},
                          c1->owner ? c1->owner->id : ObjectId{}, c0->trigger || c1->trigger, point,
                          ToGlm(pt.m_normalWorldOnB), pt.getDistance(), velocity0, velocity1);
        }
    }
    _contacts.End();
}

}  // namespace engine::detail
