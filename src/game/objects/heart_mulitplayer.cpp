#include "game/objects/heart_mulitplayer.h"

#include <string>

#include "anim/animator.h"
#include "game/aim/character_fly.h"
#include "physics/collision.h"
#include "physics/rigid_body.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "sdk/storage_module.h"

namespace game {

engine::StaticEvent<int> HeartMulitplayer::Landed;

const engine::TypeInfo& HeartMulitplayer::StaticType() {
    return engine::DefineType<HeartMulitplayer>(
        "HeartMulitplayer", [](engine::FieldTable<HeartMulitplayer>& t) {
            t.Field("_multiplayer", &HeartMulitplayer::_multiplayer);
            t.Field("_multiplierText", &HeartMulitplayer::_multiplierText);
        });
}

void HeartMulitplayer::Init(int value) {
    _multiplayer = value;
    if (auto* text = _multiplierText.Get()) text->SetText("x" + std::to_string(value));
}

void HeartMulitplayer::OnCollisionEnter(const engine::Collision& collision) {
    if (_isLanded || !collision.gameObject) return;
    engine::GameObject* player = collision.gameObject;
    auto* fly = player->GetComponent<CharacterFly>();
    // The player's collider may sit on a child of the object that carries its body.
    if (!fly && collision.rigidBody) {
        player = &collision.rigidBody->GetGameObject();
        fly = player->GetComponent<CharacterFly>();
    }
    // The first tile landed on switches the flight off: a landing across the seam of two
    // tiles counts once, on the first of them.
    if (!fly || !fly->Enabled()) return;

    _isLanded = true;
    if (auto* body = player->GetComponent<engine::RigidBody>()) {
        body->SetKinematic(true);
        body->SetUseGravity(false);
    }
    if (auto* animator = player->GetComponent<engine::Animator>()) animator->SetTrigger("dance");
    fly->SetEnabled(false);
    if (!Landed.Empty())
        Landed.Raise(LumetraSDK::StorageModule::GetValue<int>("heartstmp", 0) * _multiplayer);
}

}  // namespace game
