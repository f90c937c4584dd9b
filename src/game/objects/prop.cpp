/*
 * Holds a prop's rope body and frees it from kinematic mode on request, so that a rope can move
 * it.
 */
#include "game/objects/prop.h"

#include "base/log.h"
#include "scene/fields.h"
#include "scene/game_object.h"

namespace game {

const engine::TypeInfo& Prop::StaticType() {
    return engine::DefineType<Prop>(
        "Prop", [](engine::FieldTable<Prop>& t) { t.Field("_ropeBody", &Prop::_ropeBody); });
}

void Prop::Test() {
    // The result replaces the authored handle even when nothing is found, so a failed lookup loses
    // the earlier setting.
    _ropeBody = GetComponent<engine::RopeBody>();
    if (!_ropeBody.IsAlive())
        engine::Log::Error("Prop: '" + GetGameObject().Path() + "' has no rope body");
}

void Prop::EnableColliders() {
    if (auto* body = _ropeBody.Get())
        body->SetKinematicForParticles(false);
    else
        engine::Log::Error("Prop: '" + GetGameObject().Path() + "' has no rope body to free");
}

}  // namespace game
