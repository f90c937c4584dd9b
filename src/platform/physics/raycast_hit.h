#pragma once
// The result of a ray or sphere cast that hit. A value: copy it, keep it across frames;
// the references inside are handles and stop resolving once their objects are gone.
#include <glm/vec3.hpp>

#include "scene/object.h"

namespace engine {

class Collider;
class GameObject;
class Node;
class RigidBody;

struct RaycastHit {
    /// World point where the cast met the collider, in units.
    glm::vec3 point{0.0f};
    /// Unit surface normal there, facing back along the cast.
    glm::vec3 normal{0.0f};
    /// Distance travelled along the cast before the hit, in units (0: started inside).
    float distance = 0.0f;
    Handle<Collider> collider;
    /// The body that owns the collider; not set for a static collider.
    Handle<RigidBody> body;
    /// The object whose node is the hit body's node: the body's object, or the collider's
    /// own object when no body owns it.
    Handle<GameObject> bodyObject;

    /// The collider hit, or null once it is gone.
    Collider* GetCollider() const;
    /// The collider's object, or null once it is gone.
    GameObject* GetGameObject() const;
    RigidBody* GetRigidBody() const;
    /// The hit body's node (see bodyObject), or null once it is gone.
    Node* BodyNode() const;
};

}  // namespace engine
