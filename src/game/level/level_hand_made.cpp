/*
 * Hands out the node of the authored start object, or null when the handle is empty, so callers
 * have to check before reading a position.
 */
#include "game/level/level_hand_made.h"

#include "scene/fields.h"

namespace game {

const engine::TypeInfo& LevelHandMade::StaticType() {
    return engine::DefineType<LevelHandMade>(
        "LevelHandMade", [](engine::FieldTable<LevelHandMade>& t) {
            t.Field("_mainCharacterStartPos", &LevelHandMade::_mainCharacterStartPos);
        });
}

engine::Node* LevelHandMade::MainCharacterStartPos() const {
    engine::GameObject* o = _mainCharacterStartPos.Get();
    return o ? &o->GetNode() : nullptr;
}

}  // namespace game
