#include "game/level/level.h"

#include "scene/fields.h"

namespace game {

const engine::TypeInfo& Level::StaticType() {
    return engine::DefineType<Level>("Level", [](engine::FieldTable<Level>& t) {
        t.Field("_spawnPoints", &Level::_spawnPoints);
        t.Field("_characters", &Level::_characters);
        t.Field("_props", &Level::_props);
        t.Field("_characterHolder", &Level::_characterHolder);
        t.Field("_propsHolder", &Level::_propsHolder);
        t.Field("_charactersOnLevel", &Level::_charactersOnLevel);
        t.Field("_characterOffsetCount", &Level::_characterOffsetCount);
        t.Field("_propSpawnChance", &Level::_propSpawnChance);
        t.Field("_enableGameobjectOnDistance", &Level::_enableGameobjectOnDistance);
        t.Field("_characterAim", &Level::_characterAim);
    });
}

void Level::SelectPoints() {}
void Level::Initialize() { SelectPoints(); }
glm::vec3 Level::GetOffsetX() const { return {}; }
glm::vec3 Level::GetOffsetXZ() const { return {}; }

}  // namespace game
