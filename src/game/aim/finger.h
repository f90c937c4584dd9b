#pragma once
// A physical stand-in for the player's finger: a body with a collider that follows the
// pointer across a level plane while the player drags, and pushes what it meets only while
// it moves sideways. Presses on screen controls are left to the controls, as the archer's
// aim leaves them.
#include <glm/vec3.hpp>

#include <optional>

#include "physics/collider.h"
#include "physics/rigid_body.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/static_event.h"
#include "scene/type_registry.h"

namespace game {

class Finger final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// The finger that woke last; null when it is gone.
    static Finger* Instance();

    /// Raised when a press ends, once for every press that began on the finger.
    engine::StaticEvent<> MouseUp;
    /// Raised when a press begins (not one on a screen control).
    engine::StaticEvent<> MouseDown;

    /// The last sideways move went toward -x; kept between presses.
    bool IsLeft() const { return _isLeft; }
    /// A press is active.
    bool IsPressed() const { return mouseDown; }
    /// The collider has been switched on during the current press.
    bool ColliderEnabled() const { return _enableCollider; }
    /// The latest pointer point on the drag plane, world units.
    const glm::vec3& CurrentPosition() const { return _curPosition; }

    /// Any screen control on the interface layer lies under the pointer.
    bool IsPointerOverUIObject() const;
    /// Where the main camera's ray through the pointer meets the level plane at
    /// `_targetObject`'s height in front of the camera; none when it does not.
    std::optional<glm::vec3> PointerPoint() const;

    /// The press, drag and release steps of the per-frame poll.
    void PressStep();
    void DragStep();
    void ReleaseStep();

    void Awake() override;
    /// The per-frame poll of the pointer.
    void Update() override;
    /// Moves the body to the latest pointer point while a press is active.
    void FixedUpdate() override;

    /// Sideways motion per step, in units, above which the finger starts to push.
    static constexpr float kPushThreshold = 0.01f;

  private:
    void SetColliderOn(bool on);

    engine::Handle<engine::RigidBody> _rigidbody;
    engine::Handle<engine::Collider> _collider;
    engine::Handle<engine::GameObject> _targetObject;
    bool _isLeft = false;
    float _exPos = 0.0f;
    float _delta = 0.0f;
    glm::vec3 _curPosition{0.0f};
    bool _enableCollider = false;
    bool mouseDown = false;
};

}  // namespace game
