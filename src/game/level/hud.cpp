/*
 * Shows the banked hearts and the round number once, when the scene starts, and listens for merged
 * couples from then until it is destroyed. A merge starts a celebration panel and adds to the
 * level's own count in storage. It leaves the banked total and both labels as they were.
 */
#include "game/level/hud.h"

#include <string>

#include "base/log.h"
#include "game/aim/rope_pair.h"
#include "game/level/progress.h"
#include "loop/routine_host.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "scene/world.h"
#include "sdk/storage_module.h"

namespace game {

namespace {
constexpr int kHeartsPerMerge = 10;
}  // namespace

const engine::TypeInfo& HUD::StaticType() {
    return engine::DefineType<HUD>("HUD", [](engine::FieldTable<HUD>& t) {
        t.Field("_flyLikesPanel", &HUD::_flyLikesPanel);
        t.Field("_likeText", &HUD::_likeText);
        t.Field("_curretnLevel", &HUD::_curretnLevel);
    });
}

int HUD::HeartsInLevel() {
    return LumetraSDK::StorageModule::GetValue<int>("heartstmp", 0);
}
void HUD::SetHeartsInLevel(int hearts) {
    LumetraSDK::StorageModule::SetValue<int>("heartstmp", hearts);
}
int HUD::HeartsAmount() {
    return LumetraSDK::StorageModule::GetValue<int>("money", 0);
}
void HUD::SetHeartsAmount(int hearts) {
    LumetraSDK::StorageModule::SetValue<int>("money", hearts);
}

void HUD::OnPairMerged(FlyLikesPanel::GenderMerge obj) {
    // The hearts count even when the celebration cannot be shown.
    if (const engine::Template* tpl = _flyLikesPanel.Get(); tpl && tpl->Root()) {
        engine::GameObject* clone = engine::Instantiate(*tpl, &GetNode(), false);
        FlyLikesPanel* panel = clone ? clone->GetComponent<FlyLikesPanel>() : nullptr;
        // The template is authored data, so the clone is checked for its panel before the routine
        // is started on it.
        if (panel)
            engine::StartRoutine(*panel, panel->InitializeCr(obj), "InitializeCr");
        else
            engine::Log::Error("HUD: the celebration template '" + _flyLikesPanel.path +
                               "' has no FlyLikesPanel");
    } else {
        engine::Log::Error("HUD: no celebration template to show");
    }
    // Reads the stored count and writes it back: with 20 stored, a merge leaves 30.
    SetHeartsInLevel(HeartsInLevel() + kHeartsPerMerge);
}

void HUD::Start() {
    _mergeHandler = RopePair::PairMerged.Add(
        *this, [this](FlyLikesPanel::GenderMerge gm) { OnPairMerged(gm); });
    if (engine::ScreenText* t = _likeText.Get()) t->SetText(std::to_string(HeartsAmount()));
    const int level = Progress::CurrentLevel();
    if (engine::ScreenText* t = _curretnLevel.Get()) t->SetText("ROUND " + std::to_string(level));
    // The count lives in storage and outlasts the scene, so without this the hearts of the level
    // before, or of the same level before a restart, would carry over.
    SetHeartsInLevel(0);
}

void HUD::OnDestroy() {
    // The handler captures this HUD, so it has to leave the shared event before the HUD is gone.
    RopePair::PairMerged.Remove(_mergeHandler);
    _mergeHandler = 0;
}

}  // namespace game
