/*
 * Loops a hand gesture on the first level until the player has shot often enough. Start decides
 * from the save whether the hint is wanted and notes where the hand rests. Update then counts
 * shots by changes of the launch number, and shows and moves the hand while the archer is spawned,
 * enabled and not aiming.
 */
#include "game/feel/first_level_hint.h"

#include <cmath>

#include "loop/time.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "sdk/storage_module.h"
#include "ui/ui_rect.h"

namespace feel {

using LumetraSDK::StorageModule;

const engine::TypeInfo& FirstLevelHint::StaticType() {
    return engine::DefineType<FirstLevelHint>(
        "FirstLevelHint", [](engine::FieldTable<FirstLevelHint>& t) {
            t.Field("_player", &FirstLevelHint::_player);
            t.Field("_hand", &FirstLevelHint::_hand);
            t.Field("_label", &FirstLevelHint::_label);
            t.Field("_shotsToLearn", &FirstLevelHint::_shotsToLearn);
            t.Field("_loopSeconds", &FirstLevelHint::_loopSeconds);
            t.Field("_dragDistance", &FirstLevelHint::_dragDistance);
        });
}

void FirstLevelHint::Start() {
    // The defaults stand for a fresh save: level 1, hint not learnt.
    _active = StorageModule::GetValue<int>("current_level", 1) == 1 &&
              StorageModule::GetValue<int>(kLearntKey, 0) == 0;
    if (engine::Image* hand = _hand.Get())
        if (auto* rect = hand->GetGameObject().GetComponent<engine::UiRect>())
            _start = rect->AnchoredPosition();
    // Taken as the baseline, so a launch number that is already past 0 does not count as a shot.
    if (const game::CharacterAim* aim = _player.Get()) _lastLaunch = aim->LaunchNumber();
    Show(false);
}

bool FirstLevelHint::Showing() const {
    const engine::Image* hand = _hand.Get();
    return hand && hand->GetGameObject().ActiveSelf();
}

void FirstLevelHint::Show(bool shown) {
    // Update calls this every frame, so the objects are touched only when their state really
    // changes.
    if (engine::Image* hand = _hand.Get())
        if (hand->GetGameObject().ActiveSelf() != shown) hand->GetGameObject().SetActive(shown);
    if (engine::ScreenText* label = _label.Get())
        if (label->GetGameObject().ActiveSelf() != shown) label->GetGameObject().SetActive(shown);
}

void FirstLevelHint::Update() {
    if (!_active) return;
    const game::CharacterAim* aim = _player.Get();
    if (!aim) return;
    // Every shot moves the launch number on (0 to 1, then back to 0).
    if (aim->LaunchNumber() != _lastLaunch) {
        _lastLaunch = aim->LaunchNumber();
        if (++_shots >= _shotsToLearn) {
            _active = false;
            StorageModule::SetValue<int>(kLearntKey, 1);
            Show(false);
            return;
        }
    }
    const bool show = aim->IsSpawned() && !aim->IsAiming() && aim->Enabled();
    Show(show);
    if (!show) {
        // The next showing then starts with the press instead of in the middle of a drag.
        _time = 0.0f;
        return;
    }
    _time += engine::Time::DeltaTime();
    // Press (the hand dips), drag up, let go (it lifts and fades), a pause, again.
    const float phase = std::fmod(_time, _loopSeconds) / _loopSeconds;
    // The drag fills phase 0.15 to 0.65, which is 0.24 s to 1.04 s of a 1.6 s loop.
    const float drag = std::clamp((phase - 0.15f) / 0.5f, 0.0f, 1.0f);
    // Smoothstep, slow at both ends: a drag of 0.25 gives about 0.16, and 0.5 gives 0.5.
    const float eased = drag * drag * (3.0f - 2.0f * drag);
    const bool pressed = phase >= 0.1f && phase < 0.7f;
    // Full until phase 0.75 and gone at 0.9. The hand stays invisible for the rest of the loop,
    // which hides its jump back to the start.
    const float alpha = phase < 0.75f ? 1.0f : std::max(0.0f, 1.0f - (phase - 0.75f) / 0.15f);
    if (engine::Image* hand = _hand.Get()) {
        if (auto* rect = hand->GetGameObject().GetComponent<engine::UiRect>())
            rect->SetAnchoredPosition(_start + glm::vec2(0.0f, _dragDistance * eased));
        hand->GetNode().SetLocalScale(glm::vec3(pressed ? 0.88f : 1.0f));
        glm::vec4 c = hand->Color();
        c.a = alpha;
        hand->SetColor(c);
    }
}

}  // namespace feel
