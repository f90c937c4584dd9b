#include "game/aim/character_fly.h"

#include "scene/fields.h"

namespace game {

const engine::TypeInfo& CharacterFly::StaticType() {
    return engine::DefineType<CharacterFly>("CharacterFly", [](engine::FieldTable<CharacterFly>&) {});
}

void CharacterFly::Init() { _isInitialized = true; }

}  // namespace game
