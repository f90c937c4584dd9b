/*
 * Resolves a hit's handles afresh on each call, so callers must test every result for null.
 */
#include "physics/raycast_hit.h"

#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "scene/game_object.h"

namespace engine {

Collider* RaycastHit::GetCollider() const {
    return collider.Get();
}

GameObject* RaycastHit::GetGameObject() const {
    Collider* c = collider.Get();
    return c ? &c->GetGameObject() : nullptr;
}

// Also null for a static collider, which has no body.
RigidBody* RaycastHit::GetRigidBody() const {
    return body.Get();
}

Node* RaycastHit::BodyNode() const {
    GameObject* o = bodyObject.Get();
    return o ? &o->GetNode() : nullptr;
}

}  // namespace engine
