#pragma once
// A physics body on a scene object. Colliders on the same object and on child objects (up
// to the next body) are its parts. A dynamic body is moved by the simulation and writes
// its pose to its node after each step; a kinematic body follows its node (jumping where
// the game puts it), or goes where MovePosition / MoveRotation send it in the next step
// (swept, so that a fast move still touches a thin collider on its way).
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <optional>

#include "physics/physics_types.h"
#include "scene/component.h"
#include "scene/type_registry.h"

namespace engine {

namespace detail {
struct BodyRecord;
class PhysicsScene;
}  // namespace detail

class RigidBody final : public Component {
  public:
    static const TypeInfo& StaticType();
    RigidBody() = default;

    /// Kinematic bodies are moved by the game, never by forces or contacts.
    bool IsKinematic() const { return _isKinematic; }
    void SetKinematic(bool kinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    /// Mass in kilograms; values that are not positive and finite are refused.
    float Mass() const { return _mass; }
    void SetMass(float kilograms);
    /// Linear damping as a decay rate, per second (0: none; 1: speed falls to 37 % in 1 s).
    float Damping() const { return _damping; }
    void SetDamping(float perSecond);
    /// Angular damping as a decay rate, per second.
    float AngularDamping() const { return _angularDamping; }
    void SetAngularDamping(float perSecond);

    /// Linear velocity of the centre of mass, in m/s; a kinematic body's comes from its moves.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& metresPerSecond);
    /// Angular velocity in radians per second, in world axes.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& radiansPerSecond);

    /// World position (m) the body reaches in the next step. A kinematic body is swept
    /// there and its node follows; a dynamic one is placed there.
    void MovePosition(const glm::vec3& worldPosition);
    /// World rotation the body reaches in the next step.
    void MoveRotation(const glm::quat& worldRotation);
    /// Accumulates a push that acts at the next step (see ForceMode for units).
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

    /// Puts the body to sleep at once (it stops until touched or woken).
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // For solvers that run after the step (the rope package): they read the simulated
    // body and change it at once, not at the next step. On a body that is not simulated
    // (kinematic, or in no physics world) the reads answer an immovable body and the
    // changes do nothing. See rigid_body_solver.cpp.
    /// Inverse mass in 1/kg; 0 for a kinematic body or one that is not simulated.
    float InverseMass() const;
    /// Inverse inertia tensor in world axes, in 1/(kg·m²); zero where InverseMass is 0.
    glm::mat3 InverseInertiaWorld() const;
    /// World position of the centre of mass, in m (the node's position when not simulated).
    glm::vec3 CenterOfMass() const;
    /// An impulse in N·s at a world point (m): changes both velocities at once.
    void ApplyImpulseAtPoint(const glm::vec3& impulse, const glm::vec3& worldPoint);
    /// An angular impulse in N·m·s: changes the angular velocity at once.
    void ApplyAngularImpulse(const glm::vec3& impulse);
    /// Moves a dynamic body at once by `offset` (m) and turns it by `turn` about its centre
    /// of mass, keeping its velocities. Its node goes along; bodies on nodes below it stay.
    void ShiftPose(const glm::vec3& offset, const glm::quat& turn);

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class detail::PhysicsScene;
    // Authored.
    bool _isKinematic = false;
    bool _useGravity = true;
    float _mass = 1.0f;
    float _damping = 0.0f;
    float _angularDamping = 0.05f;
    // Runtime: kept here while the body is not in a physics world.
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};
    std::optional<glm::vec3> _movePosition;
    std::optional<glm::quat> _moveRotation;
    glm::vec3 _velocityChange{0.0f};  // m/s, gathered until the next step
    glm::vec3 _force{0.0f};           // N, gathered until the next step
    bool _sleepRequested = false;
    detail::BodyRecord* _record = nullptr;
};

}  // namespace engine
