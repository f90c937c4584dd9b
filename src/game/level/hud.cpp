#include "game/level/hud.h"

#include "scene/fields.h"

namespace game {

const engine::TypeInfo& HUD::StaticType() {
    return engine::DefineType<HUD>("HUD", [](engine::FieldTable<HUD>& t) {
        t.Field("_flyLikesPanel", &HUD::_flyLikesPanel);
        t.Field("_likeText", &HUD::_likeText);
        t.Field("_curretnLevel", &HUD::_curretnLevel);
    });
}

int HUD::HeartsInLevel() { return 0; }
void HUD::SetHeartsInLevel(int) {}
int HUD::HeartsAmount() { return 0; }
void HUD::SetHeartsAmount(int) {}
void HUD::OnPairMerged(FlyLikesPanel::GenderMerge) {}
void HUD::Start() {}
void HUD::OnDestroy() {}

}  // namespace game
