#pragma once
// Colliders: boxes, spheres and capsules placed on a scene object's node. A collider
// belongs to the nearest body on its object or above it, as one of its parts; with no body
// above it, it is a static collider that follows its node. A trigger volume reports what
// enters, stays and leaves, and never pushes.
#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "scene/component.h"
#include "scene/type_registry.h"

namespace engine {

class RigidBody;

namespace detail {
struct ColliderRecord;
class PhysicsScene;
}  // namespace detail

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
  public:
    ColliderShape Shape() const { return _shape; }
    /// A trigger volume only reports what overlaps it; it pushes nothing.
    bool IsTrigger() const { return _isTrigger; }
    void SetTrigger(bool trigger);
    /// Centre in the node's local space, in units (scaled with the node).
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);

    /// The tag of the collider's object.
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;
    /// The body that owns this collider (the nearest on its object or above it), or null.
    RigidBody* AttachedBody() const;
    /// The node of that body, or the collider's own node when no body owns it.
    Node& BodyNode() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    explicit Collider(ColliderShape shape) : _shape(shape) {}
    /// Size or placement changed: the physics world rebuilds the shape before its next use.
    void MarkChanged();

    glm::vec3 _center{0.0f};
    bool _isTrigger = false;

  private:
    friend class detail::PhysicsScene;
    ColliderShape _shape;
    detail::ColliderRecord* _record = nullptr;
};

class BoxCollider final : public Collider {
  public:
    static const TypeInfo& StaticType();
    BoxCollider() : Collider(ColliderShape::Box) {}
    /// Full edge lengths in the node's local axes, in units.
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size);

  private:
    glm::vec3 _size{1.0f};
};

class SphereCollider final : public Collider {
  public:
    static const TypeInfo& StaticType();
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    /// Radius in units.
    float Radius() const { return _radius; }
    void SetRadius(float radius);

  private:
    float _radius = 0.5f;
};

class CapsuleCollider final : public Collider {
  public:
    static const TypeInfo& StaticType();
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    /// Radius of the rounded ends, in units.
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    /// Full length from tip to tip, in units (never less than two radii).
    float Height() const { return _height; }
    void SetHeight(float height);
    /// The local axis the capsule lies along: 0 = x, 1 = y, 2 = z.
    int Direction() const { return _direction; }
    void SetDirection(int axis);

  private:
    float _radius = 0.5f;
    float _height = 2.0f;
    int _direction = 1;
};

}  // namespace engine
