#include "game/level/level_controller.h"

#include "game/aim/character_aim.h"
#include "game/level/level.h"
#include "scene/fields.h"

namespace game {

const engine::TypeInfo& LevelController::StaticType() {
    return engine::DefineType<LevelController>("LevelController", [](engine::FieldTable<LevelController>& t) {
        t.Field("_characterAim", &LevelController::_characterAim);
        t.Field("_generatedLeve", &LevelController::_generatedLeve);
        t.Field("_amountHandMadeLevels", &LevelController::_amountHandMadeLevels);
        t.Field("_cinematicCamera", &LevelController::_cinematicCamera);
    });
}

std::string LevelController::HandMadePath(int n) { return "Level" + std::to_string(n); }
void LevelController::Start() {}
void LevelController::PlayGenerated() {}

}  // namespace game
