/*
 * Runs the flight finale: it launches the archer's body, turns stored hearts into a number of
 * taps, and spends one tap per press on a beat of the wings. CharacterAim::ActivateFly enables the
 * behaviour and then calls Init, which sets the body in motion and fills the tap count. From then
 * on Update reads the pointer and hands each accepted press to ApplyWingsForce. Wing beats and the
 * tap counter are tweens that are killed and restarted on each use, so quick taps do not pile up.
 */
#include "game/aim/character_fly.h"

#include <algorithm>
#include <string>

#include "base/log.h"
#include "input/pointer.h"
#include "loop/time.h"
#include "physics/ragdoll.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "sdk/storage_module.h"
#include "tween/node_tweens.h"

namespace game {

const engine::TypeInfo& CharacterFly::StaticType() {
    return engine::DefineType<CharacterFly>(
        "CharacterFly", [](engine::FieldTable<CharacterFly>& t) {
            t.Field("_rigidbody", &CharacterFly::_rigidbody);
            t.Field("_startVelocity", &CharacterFly::_startVelocity);
            t.Field("_wingsVelocity", &CharacterFly::_wingsVelocity);
            t.Field("_startVelocityStrength", &CharacterFly::_startVelocityStrength);
            t.Field("_wingsVelocityStrength", &CharacterFly::_wingsVelocityStrength);
            t.Field("_leftWing", &CharacterFly::_leftWing);
            t.Field("_rightWing", &CharacterFly::_rightWing);
            t.Field("_taps", &CharacterFly::_taps);
            t.Field("_cb", &CharacterFly::_cb);
        });
}

void CharacterFly::Init() {
    _isInitialized = true;
    if (engine::RigidBody* body = _rigidbody.Get()) {
        body->SetKinematic(false);
        body->SetUseGravity(true);
        body->SetVelocity(_startVelocity * _startVelocityStrength);
    } else {
        engine::Log::Error("CharacterFly: no body to launch on '" + GetGameObject().Path() + "'");
    }
    AnimateWings();
    // The division drops the remainder, so fewer hearts than one tap costs give no taps, and
    // Update then ignores the pointer.
    taps = LumetraSDK::StorageModule::GetValue<int>("heartstmp", 0) / kHeartsPerTap;
    SetTextTaps(taps);
    if (engine::CameraDirector* director = _cb.Get()) director->SetUpdateInFixedStep(true);
}

void CharacterFly::Update() {
    // The last tap still gets its full effect, because the count is tested before it is lowered;
    // input stops from the next frame.
    if (taps < 1) return;
    const engine::PointerState& pointer = engine::Pointer::State();
    // Two separate locks: the pointer must have been released since the last tap, and the time
    // block must be over.
    if (!_isMouseDown && _canTap && pointer.pressed) {
        --taps;
        SetTextTaps(taps);
        _isMouseDown = true;
        _canTap = false;
        ApplyWingsForce();
    }
    if (pointer.released) _isMouseDown = false;
    if (!_canTap) {
        // Gathered only while blocked and never reset: once 1.5 s have gathered, every
        // later tap is unblocked again within its own frame.
        _timer += engine::Time::DeltaTime();
        if (_timer >= kTapBlock) _canTap = true;
    }
}

void CharacterFly::ApplyWingsForce() {
    AnimateWings();
    engine::RigidBody* body = _rigidbody.Get();
    if (!body) return;
    body->AddForce(_wingsVelocity * _wingsVelocityStrength, engine::ForceMode::VelocityChange);
    // The forward speed follows the vertical one; the boost above lands at the next step.
    const float vy = body->Velocity().y;
    // Sideways speed is dropped, and the forward speed stays between 2 and 6 even in a fall: a
    // vertical speed of -3 gives (0, -3, 2), and 12 gives (0, 10, 6).
    body->SetVelocity({0.0f, std::clamp(vy, -10.0f, 10.0f), std::clamp(vy, 2.0f, 6.0f)});
}

engine::Node* CharacterFly::Wing(bool left) {
    engine::Handle<engine::GameObject>& field = left ? _leftWing : _rightWing;
    // A wing that is found is stored in the field, so the search runs only until it succeeds.
    if (!field.IsSet()) {
        // The archer's model is built when it wakes, so the scene cannot name its wings.
        // Its wings beat on nodes of their own, under the bones the walk animates.
        if (engine::Node* found =
                engine::FindBone(GetNode(), left ? "wingBeat.L" : "wingBeat.R"))
            field = &found->Owner();
        else
            return nullptr;
    }
    engine::GameObject* wing = field.Get();
    return wing ? &wing->GetNode() : nullptr;
}

void CharacterFly::AnimateWings() {
    for (bool left : {true, false}) {
        engine::Node* wing = Wing(left);
        if (!wing) continue;
        engine::Tween::KillAll(*wing);
        // The folded pose differs from the spread one only in z, with opposite signs so that the
        // two wings mirror each other.
        const glm::vec3 folded{-90.0f, 0.0f, left ? -90.0f : 90.0f};
        // The callback runs after the 0.1 second spread, when the wing may be gone, so it holds a
        // handle and checks it rather than keeping a pointer.
        engine::Handle<engine::GameObject> handle(&wing->Owner());
        engine::Tween::LocalRotate(*wing, {-90.0f, 0.0f, 0.0f}, 0.1f).OnComplete([handle, folded] {
            if (engine::GameObject* w = handle.Get())
                engine::Tween::LocalRotate(w->GetNode(), folded, 2.0f);
        });
    }
}

void CharacterFly::SetTextTaps(int n) {
    engine::ScreenText* text = _taps.Get();
    if (!text) return;
    text->SetText(std::to_string(n) + "TAPS");
    engine::Node& node = text->GetNode();
    engine::Tween::KillAll(node);
    // The text pops up from nothing in 0.2 seconds and then shrinks away over 2, so the count
    // shows only briefly after each change.
    node.SetLocalScale(glm::vec3(0.0f));
    engine::Handle<engine::GameObject> handle(&text->GetGameObject());
    engine::Tween::Scale(node, 1.0f, 0.2f).OnComplete([handle] {
        if (engine::GameObject* o = handle.Get()) engine::Tween::Scale(o->GetNode(), 0.0f, 2.0f);
    });
}

}  // namespace game
