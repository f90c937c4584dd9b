#include "game/level/finish_group.h"

#include "game/aim/character_aim.h"
#include "scene/fields.h"

namespace game {

const engine::TypeInfo& FinishGroup::StaticType() {
    return engine::DefineType<FinishGroup>("FinishGroup", [](engine::FieldTable<FinishGroup>& t) {
        t.Field("_win", &FinishGroup::_win);
        t.Field("_lose", &FinishGroup::_lose);
        t.Field("_heartsText", &FinishGroup::_heartsText);
        t.Field("_canvas", &FinishGroup::_canvas);
        t.Field("_canvasGroup", &FinishGroup::_canvasGroup);
        t.Field("_restart", &FinishGroup::_restart);
        t.Field("_nextLevel", &FinishGroup::_nextLevel);
        t.Field("_characterAim", &FinishGroup::_characterAim);
    });
}

void FinishGroup::Show(bool, int) {}
void FinishGroup::ShowFinishWin(int mult) { Show(true, mult); }
void FinishGroup::StartNextLevel() {}
void FinishGroup::RestartLevel() {}
void FinishGroup::Hide() {}
void FinishGroup::Start() {}
void FinishGroup::OnDestroy() {}

}  // namespace game
