/*
 * Defines the body, collider and joint component types by calling each one's StaticType and
 * ignoring the result.
 */
#include "physics/collider.h"
#include "physics/joint.h"
#include "physics/physics_world.h"
#include "physics/rigid_body.h"

namespace engine {

void RegisterPhysicsTypes() {
    RigidBody::StaticType();
    BoxCollider::StaticType();
    SphereCollider::StaticType();
    CapsuleCollider::StaticType();
    ConeTwistJoint::StaticType();
    HingeJoint::StaticType();
}

}  // namespace engine
