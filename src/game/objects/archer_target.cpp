/*
 * Swings a board up when a collider tagged "Player" enters the trigger, and swings it down when
 * either rope end pins it. Start subscribes one handler to both rope pair events, so pins on other
 * objects arrive here too and the handler has to filter them out. One flag limits the upward swing
 * to a single time and another does the same for the hit. The subscriptions end at the hit or on
 * destruction, whichever comes first.
 */
#include "game/objects/archer_target.h"

#include "audio/audio_controller.h"
#include "base/log.h"
#include "game/aim/character_aim.h"
#include "game/aim/rope_pair.h"
#include "game/objects/target.h"
#include "physics/collider.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "scene/world.h"
#include "tween/node_tweens.h"

namespace game {
namespace {

constexpr float kUpDegrees = 90.0f;
constexpr float kUpSeconds = 1.0f;
constexpr float kDownSeconds = 0.5f;

}  // namespace

const engine::TypeInfo& ArcherTarget::StaticType() {
    return engine::DefineType<ArcherTarget>(
        "ArcherTarget",
        [](engine::FieldTable<ArcherTarget>& t) { t.Field("_target", &ArcherTarget::_target); });
}

void ArcherTarget::Start() {
    if (!_target.IsAlive())
        engine::Log::Error("ArcherTarget: no target board to swing", GetGameObject().Path());
    auto handler = [this](Target* obj) { FirstObjectAttached(obj); };
    // The ids are kept because Unsubscribe needs them to take the two handlers off again.
    _firstHandler = RopePair::FirstObjectAttached.Add(*this, handler);
    _secondHandler = RopePair::SecondObjectAttached.Add(*this, handler);
}

void ArcherTarget::OnDestroy() {
    Unsubscribe();
}

void ArcherTarget::Unsubscribe() {
    RopePair::FirstObjectAttached.Remove(_firstHandler);
    RopePair::SecondObjectAttached.Remove(_secondHandler);
    // OnDestroy calls this a second time when the target was hit earlier; clearing the ids keeps
    // that call from passing old ones.
    _firstHandler = _secondHandler = 0;
}

void ArcherTarget::OnTriggerEnter(engine::Collider& other) {
    if (_isShowed || !other.CompareTag("Player")) return;
    _character = other.GetGameObject().GetComponent<CharacterAim>();
    _isShowed = true;
    if (engine::GameObject* board = _target.Get())
        engine::Tween::RotateBy(board->GetNode(), {0.0f, 0.0f, kUpDegrees}, kUpSeconds)
            .SetEase(engine::Ease::OutBack);
}

void ArcherTarget::FirstObjectAttached(Target* obj) {
    engine::GameObject* board = _target.Get();
    // The object's address is compared with the board's, so a Target on a child of the board does
    // not count as a pin.
    if (_isHit || !obj || !board || &obj->GetGameObject() != board) return;
    // Shot before the archer came near: the archer is the scene's player all the same.
    if (!_character.IsAlive())
        if (engine::GameObject* player = engine::World::Current().FindWithTag("Player"))
            _character = player->GetComponent<CharacterAim>();
    // Set before the merge and the rope removal, so a pin event raised in their course finds the
    // target already hit.
    _isHit = true;
    RopePair::FakePairMerge();
    Korvane::Audio::AudioController::PlaySound("PopupHit", Korvane::Audio::StreamGroup::FX);
    engine::Tween::RotateBy(board->GetNode(), {0.0f, 0.0f, -kUpDegrees}, kDownSeconds);
    if (CharacterAim* player = _character.Get()) player->RemoveCurrentRope();
    Unsubscribe();
    engine::Log::Info("ArcherTarget: pinned '" + GetGameObject().Path() + "', ten hearts");
}

}  // namespace game
