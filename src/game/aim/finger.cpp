/*
 * Polls the pointer once a frame and turns it into a point on a level plane, which the physics
 * step then hands to the body. Update starts, drags and ends a press; mouseDown gates the drag,
 * the release and the physics step, so a gesture that began on a control does nothing here. The
 * collider is off when a press starts and ends, and the first large enough sideways step of the
 * drag switches it on.
 */
#include "game/aim/finger.h"

#include <cmath>

#include "camera/camera.h"
#include "input/pointer.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "scene/node.h"
#include "ui/raycast.h"

namespace game {
namespace {
engine::Handle<Finger>& InstanceHandle() {
    static engine::Handle<Finger> instance;
    return instance;
}
}  // namespace

const engine::TypeInfo& Finger::StaticType() {
    return engine::DefineType<Finger>("Finger", [](engine::FieldTable<Finger>& t) {
        t.Field("_rigidbody", &Finger::_rigidbody);
        t.Field("_collider", &Finger::_collider);
        t.Field("_targetObject", &Finger::_targetObject);
    });
}

Finger* Finger::Instance() {
    return InstanceHandle().Get();
}

void Finger::Awake() {
    InstanceHandle() = this;
}

bool Finger::IsPointerOverUIObject() const {
    return engine::Ui::IsPointerOverControl();
}

std::optional<glm::vec3> Finger::PointerPoint() const {
    const engine::Camera* camera = engine::Camera::Main();
    const engine::GameObject* target = _targetObject.Get();
    if (!camera || !target) return std::nullopt;
    // The plane's height is read anew each time: the target may move.
    const float height = target->GetNode().Position().y;
    const engine::ScreenRay ray = camera->ScreenPointToRay(engine::Pointer::State().position);
    // A ray nearly parallel to the plane would make the division below blow up.
    if (std::abs(ray.direction.y) < 1e-6f) return std::nullopt;
    // From a height of 10 with a direction y of -0.5, a plane at 0 is met at t = (0 - 10) / -0.5 =
    // 20.
    const float t = (height - ray.origin.y) / ray.direction.y;
    // The negated test turns away a NaN as well as a plane behind the ray's origin.
    if (!(t > 0.0f)) return std::nullopt;
    return ray.origin + t * ray.direction;
}

void Finger::SetColliderOn(bool on) {
    if (engine::Collider* c = _collider.Get()) c->SetEnabled(on);
}

void Finger::Update() {
    const engine::PointerState& pointer = engine::Pointer::State();
    if (pointer.pressed) {
        // A press on a control belongs to the control, for its whole gesture.
        if (IsPointerOverUIObject()) return;
        if (!mouseDown) {
            _enableCollider = false;
            mouseDown = true;
            SetColliderOn(false);
            MouseDown.Raise();
            PressStep();
        }
    }
    // This also runs in the frame of the press, after PressStep has set _exPos, so that first
    // delta is normally 0.
    if (pointer.held && mouseDown) DragStep();
    if (pointer.released) ReleaseStep();
}

void Finger::PressStep() {
    SetColliderOn(false);
    const std::optional<glm::vec3> point = PointerPoint();
    if (!point) return;
    GetNode().SetPosition(*point);
    _exPos = point->x;
}

void Finger::DragStep() {
    // Without a point on the plane the last one stays, and the body is not sent anywhere new.
    if (const std::optional<glm::vec3> point = PointerPoint()) _curPosition = *point;
    _delta = _curPosition.x - _exPos;
    // A step from x = 1.00 to 1.03 is over the threshold and counts as rightward; one of 0.005
    // changes neither the side nor the collider. Once on, the collider stays on until the release.
    if (std::abs(_delta) > kPushThreshold) {
        _isLeft = _delta < 0.0f;
        if (!_enableCollider) {
            _enableCollider = true;
            SetColliderOn(true);
        }
    }
    _exPos = _curPosition.x;
}

void Finger::ReleaseStep() {
    if (!mouseDown) return;
    mouseDown = false;
    SetColliderOn(false);
    MouseUp.Raise();
}

void Finger::FixedUpdate() {
    if (!mouseDown) return;
    if (engine::RigidBody* body = _rigidbody.Get()) body->MovePosition(_curPosition);
}

}  // namespace game
