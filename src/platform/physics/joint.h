#pragma once
// Joints between two bodies, for ragdolls. A joint sits on the object of its own body and
// ties an anchor on that body to the connected body (or to a fixed point in the world
// when none is set). The anchor on the connected side is taken from the pose at the
// moment the joint is first built.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"

namespace engine {

class RigidBody;

namespace detail {
struct JointRecord;
class PhysicsScene;
}  // namespace detail

enum class JointKind { ConeTwist, Hinge };

class Joint : public Component {
  public:
    JointKind Kind() const { return _kind; }
    /// The body at the other end; not set: a fixed point in the world.
    Handle<RigidBody> ConnectedBody() const { return _connectedBody; }
    void SetConnectedBody(Handle<RigidBody> body);
    /// Pivot in the own node's local space, in units.
    const glm::vec3& Anchor() const { return _anchor; }
    void SetAnchor(const glm::vec3& anchor);
    /// Main axis in the own node's local space: the twist axis of a cone-twist joint, the
    /// turning axis of a hinge.
    const glm::vec3& Axis() const { return _axis; }
    void SetAxis(const glm::vec3& axis);
    /// A second axis across the main one, in the own node's local space: the axis of the
    /// first swing of a cone-twist joint; a hinge's zero angle lies along it.
    const glm::vec3& SwingAxis() const { return _swingAxis; }
    void SetSwingAxis(const glm::vec3& axis);

    /// Where the pivot is on the own body and on the connected body, in world units; the two
    /// drift apart only when the joint is overstretched.
    glm::vec3 WorldAnchor() const;
    glm::vec3 ConnectedWorldAnchor() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    explicit Joint(JointKind kind) : _kind(kind) {}
    /// The pivot or axes changed: the connected side's pivot is taken afresh.
    void MarkChanged();
    /// Only the limits changed.
    void LimitsChanged();

    Handle<RigidBody> _connectedBody;
    glm::vec3 _anchor{0.0f};
    glm::vec3 _axis{1.0f, 0.0f, 0.0f};
    glm::vec3 _swingAxis{0.0f, 1.0f, 0.0f};

  private:
    friend class detail::PhysicsScene;
    JointKind _kind;
    // The pivot frame on the connected body (its node's local space), fixed at first build.
    bool _connectedFrameSet = false;
    glm::vec3 _connectedAnchor{0.0f};
    glm::quat _connectedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    detail::JointRecord* _record = nullptr;
};

/// Three turning freedoms: a twist about the axis and swings within an elliptic cone.
class ConeTwistJoint final : public Joint {
  public:
    static const TypeInfo& StaticType();
    ConeTwistJoint() : Joint(JointKind::ConeTwist) {}
    /// Twist either way about the axis, in degrees.
    float TwistLimit() const { return _twistLimit; }
    /// Swing about the swing axis, and about the third axis, either way, in degrees.
    float SwingLimit1() const { return _swingLimit1; }
    float SwingLimit2() const { return _swingLimit2; }
    void SetLimits(float twistDegrees, float swing1Degrees, float swing2Degrees);

  private:
    float _twistLimit = 20.0f;
    float _swingLimit1 = 45.0f;
    float _swingLimit2 = 45.0f;
};

/// One turning freedom about the axis, between two angles.
class HingeJoint final : public Joint {
  public:
    static const TypeInfo& StaticType();
    HingeJoint() : Joint(JointKind::Hinge) {}
    /// Lowest and highest angle about the axis, in degrees (low <= high).
    float LowLimit() const { return _lowLimit; }
    float HighLimit() const { return _highLimit; }
    void SetLimits(float lowDegrees, float highDegrees);

  private:
    float _lowLimit = -90.0f;
    float _highLimit = 0.0f;
};

}  // namespace engine
