#include "game/objects/heart_mulitplayer.h"

#include "scene/fields.h"

namespace game {

engine::StaticEvent<int> HeartMulitplayer::Landed;

const engine::TypeInfo& HeartMulitplayer::StaticType() {
    return engine::DefineType<HeartMulitplayer>("HeartMulitplayer", [](engine::FieldTable<HeartMulitplayer>& t) {
        t.Field("_multiplayer", &HeartMulitplayer::_multiplayer);
        t.Field("_multiplierText", &HeartMulitplayer::_multiplierText);
    });
}

void HeartMulitplayer::Init(int) {}
void HeartMulitplayer::OnCollisionEnter(const engine::Collision&) {}

}  // namespace game
