#pragma once
// Lists of what the physics world holds, for debug drawing and for looking at a scene
// from a test or a console.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "physics/collider.h"
#include "physics/joint.h"

namespace engine {

class PhysicsWorld;

struct DebugCollider {
    std::string path;  // the collider's object
    ColliderShape shape = ColliderShape::Box;
    /// World pose of the shape's centre.
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// World size in units: a box's edge lengths; (radius, full height, axis) of a
    /// capsule; (radius, 0, 0) of a sphere.
    glm::vec3 size{0.0f};
    bool trigger = false;
    int layer = 0;
    std::string bodyPath;  // empty: static
    bool kinematic = false;
    /// Mass of the owning body in kilograms; 0 when static.
    float bodyMass = 0.0f;
};

struct DebugContact {
    std::string a, b;  // object paths of the two colliders
    bool trigger = false;
    int points = 0;
    glm::vec3 firstPoint{0.0f};
};

struct DebugJoint {
    std::string path;           // the joint's object
    std::string connectedPath;  // empty: fixed to the world
    JointKind kind = JointKind::ConeTwist;
    glm::vec3 worldAnchor{0.0f};
    /// The joint frame in world space: x the twist axis of a cone-twist, z a hinge's axis.
    glm::quat worldFrame{1.0f, 0.0f, 0.0f, 0.0f};
    /// Degrees: twist, swing 1, swing 2 of a cone-twist; low, high of a hinge.
    glm::vec3 limits{0.0f};
};

std::vector<DebugCollider> ListColliders(PhysicsWorld& physics);
/// The pairs that touched in the last step.
std::vector<DebugContact> ListContacts(PhysicsWorld& physics);
std::vector<DebugJoint> ListJoints(PhysicsWorld& physics);
/// All three lists as text, one line each.
std::string DescribePhysics(PhysicsWorld& physics);

}  // namespace engine
