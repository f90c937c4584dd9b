// The calls that let a solver running after the rigid-body step (the rope package) push on
// a body: its inverse mass and inertia, impulses that act at once, and a pose correction.
#include <algorithm>
#include <cmath>
#include <vector>

#include "physics/node_pose.h"
#include "physics/physics_scene.h"
#include "physics/rigid_body.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "scene/world.h"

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
    // A shift that does not turn the body leaves its rotation, and so its inertia, alone.
    const bool turns = turn != glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (turns) t.setRotation((detail::ToBt(glm::normalize(turn)) * t.getRotation()).normalized());
    b->setWorldTransform(t);
    b->setInterpolationWorldTransform(t);
    _record->motion.pose = t;
    if (turns) b->updateInertiaTensor();
    b->activate(true);

    // The node goes along, and what hangs below it; the bodies below it (a ragdoll's limbs
    // under its pelvis) stay where they are simulated, parents before children. A rope
    // shifts a body many times a step: the bodies below are looked up again only once a
    // body or an object came, went or moved to another parent.
    detail::PhysicsScene& scene = *_record->scene;
    std::vector<const detail::BodyRecord*>& below = _record->below;
    const std::uint64_t structure = scene.EngineWorld().StructureVersion();
    if (_record->belowEpoch != scene.Epoch() || _record->belowStructure != structure) {
        _record->belowEpoch = scene.Epoch();
        _record->belowStructure = structure;
        below.clear();
        // Down its own branch of the tree: a handful of nodes, not every body of the scene.
        thread_local std::vector<const Node*> open;
        open.assign(1, &GetNode());
        while (!open.empty()) {
            const Node* n = open.back();
            open.pop_back();
            for (const Node* child : n->Children()) {
                open.push_back(child);
                for (const auto& c : child->Owner().Components()) {
                    if (!c->IsAlive() || &c->Type() != &RigidBody::StaticType()) continue;
                    const detail::BodyRecord* r = static_cast<const RigidBody&>(*c)._record;
                    if (r && r->component && r->inWorld) below.push_back(r);
                }
            }
        }
        std::sort(below.begin(), below.end(),
                  [](const detail::BodyRecord* x, const detail::BodyRecord* y) {
                      return x->depth < y->depth;
                  });
    }
    // Without a turn the node keeps its rotation, and only its origin needs working out.
    if (turns) {
        const btTransform node = t * _record->comInverse;
        _record->nodePosition = detail::ToGlm(node.getOrigin());
        _record->nodeRotation = detail::ToGlm(node.getRotation());
    } else {
        _record->nodePosition = detail::ToGlm(t(_record->comInverse.getOrigin()));
    }
    scene.BeginPlacing();
    scene.PlaceNode(*_record);
    for (const detail::BodyRecord* r : below)
        if (r->component) scene.PlaceNode(*r);
}

}  // namespace engine
