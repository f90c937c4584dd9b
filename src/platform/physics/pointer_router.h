#pragma once
// Pointer notices on colliders: a press that begins on an object's collider, each frame
// it is held afterwards, and its release go to that object's behaviours that also derive
// from PointerTarget. The press is found by a ray from the main camera through the pointer.
#include <glm/vec3.hpp>

#include "scene/object.h"

namespace engine {

class GameObject;
class PhysicsWorld;
struct PointerState;

/// Mixed into a behaviour that wants pointer notices on its object's colliders.
class PointerTarget {
  public:
    virtual ~PointerTarget() = default;
    /// The press began on a collider of this object.
    virtual void OnPointerDown() {}
    /// Each later frame while that press is held.
    virtual void OnPointerDrag() {}
    /// The press that began here was released (wherever the pointer is now).
    virtual void OnPointerUp() {}
};

class PointerRouter {
  public:
    explicit PointerRouter(PhysicsWorld& physics) : _physics(physics) {}

    /// Call once a frame with the pointer's state and the world ray through its position
    /// (`hasRay` false when there is no camera: presses then land nowhere).
    void Deliver(const PointerState& pointer, bool hasRay, const glm::vec3& origin,
                 const glm::vec3& direction);
    /// The object the held press began on, or null.
    GameObject* Target() const;

  private:
    PhysicsWorld& _physics;
    Handle<GameObject> _target;
};

}  // namespace engine
