#include "game/ui/fly_likes_panel.h"

#include "scene/fields.h"

namespace game {

const engine::TypeInfo& FlyLikesPanel::StaticType() {
    return engine::DefineType<FlyLikesPanel>("FlyLikesPanel", [](engine::FieldTable<FlyLikesPanel>& t) {
        t.Field("_redHeart", &FlyLikesPanel::_redHeart);
        t.Field("_blueHeat", &FlyLikesPanel::_blueHeat);
        t.Field("_pinkHeat", &FlyLikesPanel::_pinkHeat);
        t.Field("_heartImage", &FlyLikesPanel::_heartImage);
        t.Field("_canvasGroup", &FlyLikesPanel::_canvasGroup);
        t.Field("_panelRect", &FlyLikesPanel::_panelRect);
    });
}

void FlyLikesPanel::SelectHeart(GenderMerge) {}
void FlyLikesPanel::Initialize(GenderMerge) {}
engine::Routine FlyLikesPanel::InitializeCr(GenderMerge) { co_return; }

}  // namespace game
