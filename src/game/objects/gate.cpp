/*
 * Runs the opening of a gate as two timed routines, one on the gate and one on its key. The gate's
 * routine sends the key to the lock, drops the blocking collider and then turns the leaves, while
 * the key's routine flies, turns and shrinks on its own clock. Neither waits for the other, so the
 * delay constants alone keep them in step. Start also decides by chance whether a gate that is not
 * manual is present in the level.
 */
#include "game/objects/gate.h"

#include <vector>

#include "audio/audio_controller.h"
#include "base/log.h"
#include "base/random.h"
#include "loop/routine_host.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "tween/node_tweens.h"

namespace game {
namespace {

constexpr float kPresenceChance = 0.45f;
// The opening, in seconds from OpenGates.
constexpr float kKeyDelay = 0.1f;
// Matches the key's flight plus its turn, 0.25 + 0.25 s. Counted from OpenGates, the key leaves at
// 0.1 s, the leaves start at 0.6 s just as the key has turned, and they stand open at 1.1 s.
// Changing one of these times alone breaks that match.
constexpr float kLeavesDelay = 0.5f;  // after the key sets off
constexpr float kLeavesSeconds = 0.5f;
constexpr float kLeafTurnDegrees = 90.0f;
// The key's flight into the lock.
constexpr float kFlySeconds = 0.25f;
constexpr float kTurnSeconds = 0.25f;
constexpr float kKeyTurnDegrees = 90.0f;
constexpr float kShrinkSeconds = 0.2f;

}  // namespace

const engine::TypeInfo& Key::StaticType() {
    return engine::DefineType<Key>(
        "Key", [](engine::FieldTable<Key>& t) { t.Field("_rigidbody", &Key::_rigidbody); });
}

const engine::TypeInfo& Gate::StaticType() {
    return engine::DefineType<Gate>("Gate", [](engine::FieldTable<Gate>& t) {
        t.Field("_gateL", &Gate::_gateL);
        t.Field("_gateR", &Gate::_gateR);
        t.Field("_key", &Gate::_key);
        t.Field("_collider", &Gate::_collider);
        t.Field("_keyTarget", &Gate::_keyTarget);
        t.Field("_particle1", &Gate::_particle1);
        t.Field("_particle2", &Gate::_particle2);
        t.Field("_isManual", &Gate::_isManual);
    });
}

// The routine gets a handle to the lock's object instead of the node reference, so it can test
// that the lock still exists when it runs.
void Key::FlyToGate(engine::Node& target) {
    engine::StartRoutine(*this, FlyToGateCr(&target.Owner()), "FlyToGateCr");
}

engine::Routine Key::FlyToGateCr(engine::Handle<engine::GameObject> target) {
    engine::GameObject* lock = target.Get();
    if (!lock) {
        engine::Log::Error("Key: the lock to fly to is gone ('" + GetGameObject().Path() + "')");
        co_return;
    }
    if (auto* body = _rigidbody.Get()) {
        // Gravity and physics motion go off first, or the body would work against the tweens that
        // move the key.
        body->SetUseGravity(false);
        body->SetKinematic(true);
    }
    engine::Node& node = GetNode();
    // This reference is used only before the first wait. Later steps touch just the key's own
    // node, so the lock may disappear during the flight.
    const engine::Node& lockNode = lock->GetNode();
    // The lock's own scale: the key is sized to the lock as authored, whatever the gate's.
    engine::Tween::Scale(node, lockNode.LocalScale(), kFlySeconds);
    engine::Tween::Move(node, lockNode.Position(), kFlySeconds);
    engine::Tween::Rotate(node, lockNode.EulerAngles(), kFlySeconds, engine::RotateMode::Shortest);
    co_await engine::WaitSeconds(kFlySeconds);
    engine::Tween::RotateBy(node, {0.0f, 0.0f, kKeyTurnDegrees}, kTurnSeconds,
                            engine::RotateSpace::World);
    co_await engine::WaitSeconds(kTurnSeconds);
    engine::Tween::Scale(node, 0.0f, kShrinkSeconds);
    co_await engine::WaitSeconds(kShrinkSeconds);
    // Gone from sight, the key must not stop arrows either: a collider shrunk to nothing
    // still takes up the physics' smallest size, which a swept aim meets.
    std::vector<engine::Collider*> colliders;
    GetGameObject().GetComponentsInChildren(colliders);
    for (engine::Collider* c : colliders) c->SetEnabled(false);
}

void Gate::OpenGates() {
    engine::Log::Info("Gate: opening '" + GetGameObject().Path() + "'");
    Korvane::Audio::AudioController::PlaySound("Gate", Korvane::Audio::StreamGroup::FX);
    engine::StartRoutine(*this, OpenGatesCr(), "OpenGatesCr");
}

engine::Routine Gate::OpenGatesCr() {
    co_await engine::WaitSeconds(kKeyDelay);
    Key* key = _key.Get();
    engine::GameObject* lock = _keyTarget.Get();
    if (key && lock)
        key->FlyToGate(lock->GetNode());
    else
        engine::Log::Error("Gate: no key or no lock to open '" + GetGameObject().Path() + "' with");
    // The way is free from 0.1 s on, half a second before the leaves move, and also when the key
    // or the lock is missing.
    if (auto* collider = _collider.Get()) collider->SetEnabled(false);
    co_await engine::WaitSeconds(kLeavesDelay);
    if (auto* p = _particle1.Get()) p->Play();
    if (auto* p = _particle2.Get()) p->Play();
    if (auto* leaf = _gateL.Get())
        engine::Tween::RotateBy(leaf->GetNode(), {0.0f, 0.0f, kLeafTurnDegrees}, kLeavesSeconds);
    // The right leaf turns by the opposite sign, so that the two swing as mirror images.
    if (auto* leaf = _gateR.Get())
        engine::Tween::RotateBy(leaf->GetNode(), {0.0f, 0.0f, -kLeafTurnDegrees}, kLeavesSeconds);
}

void Gate::Start() {
    if (_isManual) return;
    // A draw of 0.30 keeps the gate and a draw of 0.80 removes it.
    if (engine::Random::Value() > kPresenceChance) {
        // The key is switched off by itself, because hiding the gate would not reach a key placed
        // outside its hierarchy.
        if (Key* key = _key.Get()) key->GetGameObject().SetActive(false);
        GetGameObject().SetActive(false);
    }
}

}  // namespace game
