#pragma once
// Internal: the Bullet world of one PhysicsWorld and the records that tie the engine's
// bodies, colliders and joints to Bullet's objects.
//
// Components only report what changed (joined, left, changed); the Bullet objects are
// made, rebuilt and freed in Flush, which runs at the start of each step and of each
// query, never while a list is being walked. A record whose component left keeps its
// Bullet objects until then, with its component pointer cleared; component pointers are
// therefore valid exactly while they are set (a component leaves in OnDisable, which
// always runs before it is freed).
#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "physics/bullet_convert.h"
#include "physics/contact_tracker.h"
#include "physics/physics_settings.h"
#include "physics/physics_types.h"
#include "scene/object.h"

namespace engine {
class Collider;
class Joint;
class Node;
class RigidBody;
class World;
}  // namespace engine

namespace engine::detail {

struct BodyRecord;
class PhysicsScene;

/// What the broadphase filter and the queries read from every Bullet object's user pointer.
struct FilterTag {
    enum class Kind : std::uint8_t { Body, Collider };
    explicit FilterTag(Kind k) : kind(k) {}
    Kind kind;
    PhysicsScene* scene = nullptr;
    /// Layers of the colliders this Bullet object carries, and the layers they meet.
    LayerMask layers = 0;
    LayerMask meets = 0;
    /// The body this object is or belongs to; null for a static collider.
    const BodyRecord* owningBody = nullptr;
};

/// Holds a kinematic body's target pose; Bullet reads it at the start of each step and
/// works out the body's velocity from the move.
struct BodyMotion final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform& t) override { pose = t; }
};

struct ColliderRecord final : FilterTag {
    ColliderRecord() : FilterTag(Kind::Collider) {}
    // What every step reads of every collider comes first, side by side.
    Collider* component = nullptr;  // null once it has left
    ObjectId id;
    BodyRecord* owner = nullptr;  // the body it belongs to (also for a trigger)
    bool trigger = false;
    bool inWorld = false;
    bool shapeDirty = true;
    bool needsHome = true;
    int layer = 0;
    /// Node::ChangeClock() when `frame` was last found to match the node (standalone).
    std::uint64_t poseClock = 0;
    std::unique_ptr<btConvexShape> shape;
    /// A Bullet object of its own: for static colliders and triggers.
    std::unique_ptr<btCollisionObject> object;
    /// The shape's frame in the owner's node space (a part), or in world space (standalone).
    btTransform frame = btTransform::getIdentity();
    glm::vec3 builtScale{1.0f};
    int partIndex = -1;  // among the owner's parts
    float minSize = 0.0f;
    float volume = 0.0f;

    bool IsPart() const { return owner && !trigger; }
};

struct BodyRecord final : FilterTag {
    BodyRecord() : FilterTag(Kind::Body) {}
    // What every step reads of every body comes first, side by side.
    RigidBody* component = nullptr;  // null once it has left
    ObjectId id;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    bool dirty = true;
    bool kinematic = false;  // as built
    bool moved = false;      // sent by MovePosition / MoveRotation this step
    /// A kinematic body outside the awake region: out of the step (see SetAwakeRegion).
    bool parked = false;
    /// The placing pass (see PhysicsScene::BeginPlacing) in which its node was last put at
    /// nodePosition and nodeRotation.
    mutable unsigned placed = 0;
    /// Node::ChangeClock() right after its node was last put there (0: never).
    mutable std::uint64_t placedClock = 0;
    /// Its node's world pose as read in sync pass `syncedPass` (see SyncBodies), for the
    /// bodies below it to start their walks from.
    unsigned syncedPass = 0;
    /// Node::ChangeClock() when that pose was read: while its node and those above it stay
    /// as they are, the pose is still the one a fresh walk would find.
    std::uint64_t syncedClock = 0;
    /// The node's world pose as last read or written.
    glm::vec3 nodePosition{0.0f};
    glm::quat nodeRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 nodeScale{1.0f};
    glm::vec3 syncedPosition{0.0f};
    glm::quat syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 syncedScale{1.0f};
    float minSize = 0.0f;
    /// How far its shapes reach from its node's origin, in m (for the awake region).
    float reach = 0.0f;
    int depth = 0;
    /// The Bullet body's frame in its node's space: the centre of mass and principal axes.
    btTransform com = btTransform::getIdentity();
    btTransform comInverse = btTransform::getIdentity();
    std::unique_ptr<btCompoundShape> compound;  // when it has no part or several
    BodyMotion motion;
    std::vector<ColliderRecord*> parts;
    /// The bodies on nodes below its node, parents first, as found in epoch `belowEpoch`
    /// (see PhysicsScene::Epoch) of a world of structure `belowStructure`.
    std::vector<const BodyRecord*> below;
    unsigned belowEpoch = ~0u;
    std::uint64_t belowStructure = 0;
};

struct JointRecord {
    PhysicsScene* scene = nullptr;
    Joint* component = nullptr;  // null once it has left
    ObjectId id;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyRecord* a = nullptr;
    BodyRecord* b = nullptr;
    bool dirty = true;
};

class PhysicsScene {
  public:
    PhysicsScene(World& world, PhysicsSettings& settings);
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // Reports from the components.
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);
    /// Mass or kinematic flag changed: the body is rebuilt at the next flush.
    void RebuildBody(RigidBody& body);
    /// Damping or gravity changed: applied at once.
    void ApplyBodyProperties(BodyRecord& record);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void ColliderChanged(Collider& collider);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    void JointChanged(Joint& joint);
    /// The layer matrix changed: every pair is filtered afresh.
    void RefilterAll();
    void GravityChanged();
    /// Changes with every body that comes, goes or is rebuilt; together with the world's
    /// structure version (which a new parent moves on) it tells when the bodies below a
    /// node may have changed.
    unsigned Epoch() const { return _epoch; }
    /// Starts a pass that puts body nodes where their bodies are, parents before children:
    /// within it, a node below one placed already has its pose worked out from there
    /// instead of from the root.
    void BeginPlacing() { ++_placing; }
    /// Puts the body's node at its nodePosition and nodeRotation, within the current pass.
    void PlaceNode(const BodyRecord& b);
    /// See PhysicsWorld::SetAwakeRegion.
    void SetAwakeRegion(const AwakeRegion& region) { _awake = region; }

    /// Makes Bullet match the records (see the top of this file).
    void Flush();
    /// One step: picks up moved nodes and changed layers, sweeps fast kinematic bodies,
    /// simulates, and writes dynamic bodies back to their nodes.
    void Step(float seconds);
    /// Reads this step's touching pairs from Bullet into the contact tracker.
    void GatherContacts();

    btDiscreteDynamicsWorld& Bullet() { return *_world; }
    World& EngineWorld() { return _engineWorld; }
    const PhysicsSettings& Settings() const { return _settings; }
    ContactTracker& Contacts() { return _contacts; }
    /// The collider behind a Bullet object (and a compound part index), or null.
    ColliderRecord* ColliderOf(const btCollisionObject* object, int partIndex) const;
    const std::vector<std::unique_ptr<ColliderRecord>>& Colliders() const { return _colliders; }
    const std::vector<std::unique_ptr<BodyRecord>>& Bodies() const { return _bodies; }
    const std::vector<std::unique_ptr<JointRecord>>& Joints() const { return _joints; }
    /// World pose of a collider's shape centre as Bullet has it.
    btTransform ShapeWorldTransform(const ColliderRecord& c) const;
    /// Bullet pose of a body as the node placed at (position, rotation) gives it.
    btTransform BodyTransformAt(const BodyRecord& b, const glm::vec3& p, const glm::quat& q) const {
        return ToBt(p, q) * b.com;
    }

  private:
    /// The record in this scene of the body on `node` itself (its first body), or null.
    const BodyRecord* RecordOn(const Node& node) const;
    // Flush steps.
    void DropLeftJoints();
    void DropLeftBodies();
    void DropLeftColliders();
    void Rehome();
    void RebuildShapes();
    void RebuildBodies();
    void BuildBody(BodyRecord& b);
    void AddStandalones();
    void BuildJoints();
    void RebuildWriteOrder();
    bool BuildJoint(JointRecord& j);
    void RemoveJointConstraint(JointRecord& j);
    void Detach(ColliderRecord& c);
    void RemoveStandalone(ColliderRecord& c);
    BodyRecord* FindOwner(const Collider& collider) const;
    void UpdateTags(ColliderRecord& c);

    // Step phases.
    void PickUpLayers();
    void SyncStandalones();
    void SyncBodies(float seconds);
    void SweepKinematic(BodyRecord& b, const btTransform& from, const btTransform& to,
                        float seconds);
    void WriteBack();

    World& _engineWorld;
    PhysicsSettings& _settings;
    std::unique_ptr<btDefaultCollisionConfiguration> _config;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;
    std::unique_ptr<btOverlapFilterCallback> _filter;

    std::vector<std::unique_ptr<BodyRecord>> _bodies;
    std::vector<std::unique_ptr<ColliderRecord>> _colliders;
    std::vector<std::unique_ptr<JointRecord>> _joints;
    std::vector<BodyRecord*> _writeOrder;  // write-back order: parents before children
    // Freed at the end of a flush, once no Bullet object refers to them any more.
    std::vector<std::unique_ptr<ColliderRecord>> _leftColliders;
    std::vector<std::unique_ptr<btCollisionShape>> _oldShapes;
    bool _structureDirty = false;
    bool _rehomeAll = false;
    bool _jointsDirty = false;
    bool _writeOrderDirty = true;
    ContactTracker _contacts;
    AwakeRegion _awake;
    unsigned _steps = 0;
    unsigned _epoch = 0;
    unsigned _syncPass = 0;  // SyncBodies calls so far
    unsigned _placing = 0;
    unsigned _layerChangesSeen = ~0u;  // GameObject::LayerChanges() at the last look
};

}  // namespace engine::detail
