#pragma once
// The node of a scene object: its pose relative to its parent and its place in the
// hierarchy. Angles are in degrees; Euler angles apply z, then x, then y.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

class Node {
public:
    explicit Node(GameObject& owner) : _owner(owner) { Touch(); }
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    GameObject& Owner() const { return _owner; }

    // Local pose, relative to the parent (world pose for a root).
    /// Position in the parent's space, in units.
    const glm::vec3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const glm::vec3& p) {
        _localPosition = p;
        Touch();
    }
    const glm::quat& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const glm::quat& q);
    /// Local rotation as Euler angles in degrees, each in [0, 360).
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalScale(const glm::vec3& s) {
        _localScale = s;
        Touch();
    }

    // World pose.
    /// Position in world space, in units.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    /// World rotation as Euler angles in degrees.
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    /// World scale, ignoring any shear from rotated, non-uniformly scaled parents.
    glm::vec3 LossyScale() const;
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    /// Rotates a direction from local to world space (no scale).
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const;
    /// Local +z, +x and +y axes in world space.
    glm::vec3 Forward() const { return TransformDirection({0, 0, 1}); }
    glm::vec3 Right() const { return TransformDirection({1, 0, 0}); }
    glm::vec3 Up() const { return TransformDirection({0, 1, 0}); }
    void Translate(const glm::vec3& worldOffset) { SetPosition(Position() + worldOffset); }
    /// Turns the node so that its +z axis points at `worldPoint`.
    void LookAt(const glm::vec3& worldPoint, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy.
    Node* Parent() const { return _parent; }
    /// Moves this node under `parent` (null: to the root). With `keepWorldPose` the world
    /// position, rotation and scale stay as they were; otherwise the local ones do.
    /// Refuses (with an error) a parent inside this node's own subtree or on another world,
    /// and any move of or under a destroyed object.
    bool SetParent(Node* parent, bool keepWorldPose = true);
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Node* Child(int index) const;
    const std::vector<Node*>& Children() const { return _children; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    Node* Root();
    bool IsChildOf(const Node& ancestor) const;
    /// A descendant by name, or by a path of names separated by '/' ("Arm/Hand").
    Node* Find(std::string_view path) const;

    // Change tracking, for those who keep a world pose worked out from the nodes.
    /// Goes up with every change of any node's local pose or parent.
    static std::uint64_t ChangeClock() { return s_changeClock; }
    /// Whether the world pose can differ from what it was when the change clock read
    /// `clock`: false when neither this node nor an ancestor has been moved, turned,
    /// rescaled or given another parent since.
    bool ChangedSince(std::uint64_t clock) const {
        for (const Node* n = this; n; n = n->_parent)
            if (n->_changed > clock) return true;
        return false;
    }

private:
    friend class World;
    friend class SceneLoader;
    void Touch() { _changed = ++s_changeClock; }
    inline static std::uint64_t s_changeClock = 0;
    GameObject& _owner;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    Node* _parent = nullptr;
    std::vector<Node*> _children;
    std::uint64_t _changed = 0;  // the change clock at its last change
    // LocalToWorld() as last worked out, and the change clock then (0: never): the world
    // pose of a bone deep in a skeleton is asked for many times a frame.
    mutable std::uint64_t _worldAt = 0;
    mutable glm::mat4 _world{1.0f};
};

/// Rotation from Euler angles in degrees (z, then x, then y).
glm::quat EulerToQuat(const glm::vec3& degrees);
/// Euler angles in degrees in [0, 360) of a rotation.
glm::vec3 QuatToEuler(const glm::quat& q);

}  // namespace engine
