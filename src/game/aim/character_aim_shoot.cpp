// Aiming and shooting: the pointer poll, the press, drag and release steps, and aim mode.
#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/audio_controller.h"
#include "base/log.h"
#include "camera/camera.h"
#include "game/aim/character_aim.h"
#include "game/aim/rope.h"
#include "input/pointer.h"
#include "loop/routine_host.h"
#include "physics/physics_world.h"
#include "render/mesh_renderer.h"
#include "scene/game_object.h"
#include "scene/world.h"
#include "tween/node_tweens.h"
#include "tween/tween.h"
#include "ui/raycast.h"

namespace game {
namespace {

// The window in front of the archer that the aim point may move in, in world units.
constexpr float kAimMinX = -3.5f;
constexpr float kAimMaxX = 3.5f;
constexpr float kAimMinY = -1.5f;
constexpr float kAimMaxY = 5.0f;
// The aim point walks this far ahead of the archer, in units.
constexpr float kAimAhead = 6.0f;
constexpr float kCastRadius = 0.1f;
// The drag reads the finger at twice the aim point's depth from the camera, so the aim
// point moves twice as far as the finger seems to on the aim plane.
constexpr float kDragDepthFactor = 2.0f;
// Seconds after a release until aim mode ends, unless the player presses again.
constexpr float kCoolingSeconds = 1.5f;
constexpr float kArrowFlightSeconds = 0.2f;

void PlayFx(const char* name) {
    Korvane::Audio::AudioController::PlaySound(name, Korvane::Audio::StreamGroup::FX, 1.0f, false);
}

}  // namespace

void CharacterAim::EnableAim(bool enableAim) {
    engine::StartRoutine(*this, EnableAimCr(enableAim, false), "EnableAimCr");
}

bool CharacterAim::IsPointerOverUIObject() const {
    const glm::vec2 at = engine::Pointer::State().position;
    for (const engine::ControlHit& hit : engine::Ui::Raycast(at))
        if (hit.layer == engine::kUiLayer) return true;
    return false;
}

void CharacterAim::PollPointer() {
    if (!_isSpawned || !IsActiveAndEnabled()) return;
    const engine::PointerState& pointer = engine::Pointer::State();
    if (pointer.pressed) {
        // A press on a button belongs to the button, for its whole gesture.
        if (IsPointerOverUIObject()) return;
        if (!mouseDown) {
            engine::StartRoutine(*this, EnableAimCr(true, false), "EnableAimCr");
            mouseDown = true;
            PressStep();
        }
    }
    if (pointer.held && mouseDown) DragStep();
    if (pointer.released) ReleaseStep();
    AimChest();
}

void CharacterAim::OnPointerDown() {
    if (_isSpawned) PressStep();
}

void CharacterAim::OnPointerDrag() {
    if (_isSpawned) DragStep();
}

void CharacterAim::OnPointerUp() {
    if (_isSpawned) ReleaseStep();
}

void CharacterAim::PressStep() {
    engine::Camera* camera = _camera.Get();
    engine::Node* aimPoint = AimPoint();
    if (!camera || !aimPoint) return;
    const glm::vec2 pointer = engine::Pointer::State().position;
    screenPoint = camera->WorldToScreenPoint(aimPoint->Position());
    // The pointer is read in the screen's own pixels, as the camera's are: doubling it would
    // leave only the lower left quarter of the screen to aim with.
    offset =
        aimPoint->Position() - camera->ScreenToWorldPoint({pointer.x, pointer.y, screenPoint.z});
    if (engine::GameObject* marker = _aim.Get()) {
        engine::Tween::KillAll(marker->GetNode());
        marker->GetNode().SetLocalScale(glm::vec3(2.0f));
        engine::Tween::Scale(marker->GetNode(), 0.4f, 2.0f);
    }
}

void CharacterAim::DragStep() {
    engine::Camera* camera = _camera.Get();
    engine::Node* aimPoint = AimPoint();
    if (!camera || !aimPoint) return;
    const glm::vec2 pointer = engine::Pointer::State().position;
    const glm::vec3 p =
        camera->ScreenToWorldPoint({pointer.x, pointer.y, kDragDepthFactor * screenPoint.z}) +
        offset;
    aimPoint->SetPosition({std::clamp(p.x, kAimMinX, kAimMaxX), std::clamp(p.y, kAimMinY, kAimMaxY),
                           aimPoint->Position().z});

    const engine::Camera* main = engine::Camera::Main();
    if (!main) return;
    const glm::vec3 origin = main->GetNode().Position();
    const glm::vec3 toAim = aimPoint->Position() - origin;
    if (!(glm::length(toAim) > 1e-6f)) return;
    engine::RaycastHit hit;
    if (engine::Physics::SphereCast(origin, kCastRadius, glm::normalize(toAim), hit,
                                    engine::kUnlimitedDistance, _layerMask)) {
        _arrowDestination = hit.point;
        hookAttachment = hit;
        _hasHit = true;
    }
}

engine::RaycastHit CharacterAim::ShotHit() const {
    if (_hasHit) return hookAttachment;
    // Nothing was ever hit: the shot flies along the sight line and pins nothing.
    engine::RaycastHit sight;
    const engine::Camera* main = engine::Camera::Main();
    const engine::Node* aimPoint = AimPoint();
    if (main && aimPoint) {
        const glm::vec3 origin = main->GetNode().Position();
        const glm::vec3 toAim = aimPoint->Position() - origin;
        if (glm::length(toAim) > 1e-6f) {
            sight.point = origin + glm::normalize(toAim) * kNoHitShotDistance;
            sight.distance = kNoHitShotDistance;
        } else {
            sight.point = aimPoint->Position();
        }
    } else if (aimPoint) {
        sight.point = aimPoint->Position();
    } else {
        sight.point = GetNode().Position();
    }
    return sight;
}

void CharacterAim::ReleaseStep() {
    if (!mouseDown) return;
    mouseDown = false;
    ++launchNumber;
    const engine::RaycastHit shot = ShotHit();

    // Launch the nocked arrow.
    engine::GameObject* launched = _arrow.Get();
    if (launched) {
        engine::Node& node = launched->GetNode();
        node.SetParent(nullptr, true);
        if (glm::length(shot.point - node.Position()) > 1e-6f) node.LookAt(shot.point);
        engine::Tween::Move(node, shot.point, kArrowFlightSeconds);
    }
    if (engine::Animator* animator = _animator.Get()) {
        animator->ResetTrigger("shot");
        animator->SetTrigger("shot");
    }
    // Nock a fresh one.
    engine::GameObject* copy = nullptr;
    if (launched) {
        engine::GameObject* parent = ArrowParent.Get();
        copy = engine::Instantiate(*launched, parent ? &parent->GetNode() : nullptr, false);
        if (copy) {
            copy->GetNode().SetLocalPosition(_arrowStartPos);
            copy->GetNode().SetLocalRotation(_arrowRotation);
        }
    }
    PlayFx("shoot");

    if (launchNumber == 2) {
        launchNumber = 0;
        if (Rope* rope = CurrentRope()) rope->AttachRopeSecond(rope->Att2(), shot);
    } else if (const engine::Template* tpl = _ropeTemplate.Get()) {
        engine::GameObject* ropeObject = engine::Instantiate(*tpl, &GetNode(), false);
        Rope* rope = ropeObject ? ropeObject->GetComponent<Rope>() : nullptr;
        if (rope) {
            ropeObject->GetNode().SetLocalPosition(glm::vec3(0.0f));
            ropeObject->SetActive(true);
            _currentRope = rope;
            if (engine::RopeCollider* att2 = rope->Att2()) {
                att2->GetNode().SetParent(&GetNode(), true);
                if (engine::RopeCollider* attachment = _attachment.Get())
                    att2->GetNode().SetPosition(attachment->GetNode().Position());
            }
            rope->AttachRopeFirst(rope->Att1(), shot);
        } else {
            engine::Log::Error("CharacterAim: the rope template has no Rope on its root");
            if (ropeObject) engine::Destroy(ropeObject);
            launchNumber = 0;
        }
    } else {
        engine::Log::Error("CharacterAim: no rope template to shoot");
        launchNumber = 0;
    }

    // The launched arrow lies where it lands, unseen; the copy is the nocked one now.
    if (launched) {
        std::vector<engine::MeshRenderer*> renderers;
        launched->GetComponents(renderers);
        for (engine::MeshRenderer* r : renderers) r->SetEnabled(false);
    }
    if (copy) _arrow = copy;
    if (engine::GameObject* marker = _aim.Get())
        engine::Tween::Scale(marker->GetNode(), 2.0f, 0.0f);
    engine::StartRoutine(*this, EnableAimCr(false, false), "EnableAimCr");
}

void CharacterAim::SetAimObjectsActive(bool active) {
    for (const auto* h : {&_aimCamera, &_aim, &_bow})
        if (engine::GameObject* o = h->Get()) o->SetActive(active);
}

engine::Routine CharacterAim::EnableAimCr(bool enableAim, bool _forceMode) {
    if (enableAim == isAiming) co_return;
    if (!enableAim && !_forceMode) co_await engine::WaitSeconds(kCoolingSeconds);
    // Pressed again meanwhile: still aiming.
    if (!enableAim && mouseDown) co_return;
    if (enableAim) PlayFx("Tension");
    SetAimObjectsActive(enableAim);
    if (engine::Animator* animator = _animator.Get()) {
        animator->ResetTrigger("aim");
        animator->ResetTrigger("shot");
        animator->ResetTrigger("walk");
        animator->SetTrigger(enableAim ? "aim" : "walk");
    }
    engine::Node* aimPoint = AimPoint();
    if (aimPoint) engine::Tween::KillAll(*aimPoint);
    isAiming = enableAim;
    if (!aimPoint) co_return;
    const float z = GetNode().Position().z + kAimAhead;
    if (enableAim)
        aimPoint->SetPosition({0.0f, 3.0f, z});
    else
        engine::Tween::Move(*aimPoint, {_defaultAim.x, _defaultAim.y, z}, 0.4f).SetDelay(0.45f);
}

void CharacterAim::AimChest() {
    engine::GameObject* chest = _chest.Get();
    engine::Node* aimPoint = AimPoint();
    if (!chest || !aimPoint) return;
    engine::Node& node = chest->GetNode();
    if (glm::length(aimPoint->Position() - node.Position()) > 1e-6f)
        node.LookAt(aimPoint->Position(), {0.0f, 1.0f, 0.0f});
    node.SetRotation(node.Rotation() * engine::EulerToQuat(_offset));
}

}  // namespace game
