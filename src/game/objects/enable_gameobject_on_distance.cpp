#include "game/objects/enable_gameobject_on_distance.h"

#include "scene/fields.h"

namespace game {

const engine::TypeInfo& EnableGameobjectOnDistance::StaticType() {
    return engine::DefineType<EnableGameobjectOnDistance>(
        "EnableGameobjectOnDistance", [](engine::FieldTable<EnableGameobjectOnDistance>& t) {
            t.Field("_objectToEnable", &EnableGameobjectOnDistance::_objectToEnable);
            t.Field("_objectToTrackDistance", &EnableGameobjectOnDistance::_objectToTrackDistance);
            t.Field("_distanceToEnable", &EnableGameobjectOnDistance::_distanceToEnable);
            t.Field("_wasEnabled", &EnableGameobjectOnDistance::_wasEnabled);
            t.Field("_isInited", &EnableGameobjectOnDistance::_isInited);
        });
}

void EnableGameobjectOnDistance::Init(engine::GameObject*, engine::GameObject*) {}
void EnableGameobjectOnDistance::Update() {}

}  // namespace game
