#include "game/level/finish_group.h"

#include <string>

#include "analytics/analytics.h"
#include "base/log.h"
#include "game/aim/character_aim.h"
#include "game/level/progress.h"
#include "game/objects/heart_mulitplayer.h"
#include "scene/fields.h"
#include "scene/game_object.h"
#include "scene/resources.h"
#include "scene/world.h"
#include "sdk/storage_module.h"
#include "tween/tween.h"
#include "tween/ui_tweens.h"

namespace game {

namespace {
constexpr float kFadeSeconds = 0.2f;

void SetActive(const engine::Handle<engine::GameObject>& h, bool on) {
    if (engine::GameObject* o = h.Get()) o->SetActive(on);
}

// The level scene is the first scene of the build; the one running stands in when the
// build list cannot be read.
void ReloadLevelScene() {
    engine::World& world = engine::World::Current();
    const std::vector<std::string> scenes = engine::Resources::BuildScenes();
    if (scenes.empty()) {
        engine::Log::Error("FinishGroup: the build lists no scenes; reloading the current one");
        world.RequestSceneReload();
        return;
    }
    world.RequestSceneLoad(scenes[0]);
}
}  // namespace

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

void FinishGroup::Show(bool isWin, int heartsCount) {
    ++_showCount;
    // The level this panel ends, read once: a win stores the next one.
    if (_showCount == 1) _finishedLevel = Progress::CurrentLevel();
    if (engine::Canvas* canvas = _canvas.Get()) canvas->SetEnabled(true);
    if (engine::CanvasGroup* group = _canvasGroup.Get())
        engine::Tween::Fade(*group, 1.0f, kFadeSeconds);
    SetActive(_win, isWin);

    if (isWin) {
        if (engine::ScreenText* text = _heartsText.Get())
            text->SetText("+" + std::to_string(heartsCount));
        Progress::BankHearts(heartsCount);
        Progress::SetCurrentLevel(Progress::AddSaturated(_finishedLevel, 1));
        _advanced = true;
    }
    // The result reaches the file before it is reported: a crash or a kill from here on
    // keeps the win.
    LumetraSDK::StorageModule::SyncNow();

    CharacterAim* aim = _characterAim.Get();
    if (!aim)
        engine::Log::Error("FinishGroup: no player to ask for the time and progress of the level");
    engine::AnalyticsParams params;
    params.Set("level_number", _finishedLevel);
    params.Set("result", std::string(isWin ? "win" : "lose"));
    params.Set("time", aim ? aim->GetTime() : 0);
    params.Set("progress", isWin ? 1.0f : (aim ? aim->GetProgress() : 0.0f));
    engine::Analytics::ReportEvent("level_finish", std::move(params));
    engine::Analytics::SendImmediately();

    SetActive(_lose, !isWin);
}

void FinishGroup::ShowFinishWin(int mult) {
    Show(true, mult);
}

void FinishGroup::StartNextLevel() {
    // After a win this is the number the win stored already, so a second press before the
    // reload skips nothing.
    const int finished = _showCount > 0 ? _finishedLevel : Progress::CurrentLevel();
    Progress::SetCurrentLevel(Progress::AddSaturated(finished, 1));
    LumetraSDK::StorageModule::SyncNow();
    ReloadLevelScene();
}

void FinishGroup::RestartLevel() {
    // The same level again, also after a win that stored the next one.
    if (_advanced) Progress::SetCurrentLevel(_finishedLevel);
    ReloadLevelScene();
}

void FinishGroup::Hide() {
    engine::CanvasGroup* group = _canvasGroup.Get();
    // Handles, not this: the fade belongs to the group, which may outlive this component.
    auto close = [canvas = _canvas, win = _win, lose = _lose] {
        if (engine::Canvas* c = canvas.Get()) c->SetEnabled(false);
        SetActive(win, false);
        SetActive(lose, false);
    };
    if (!group) {
        close();
        return;
    }
    engine::Tween::Fade(*group, 0.0f, kFadeSeconds).OnComplete(close);
}

void FinishGroup::Start() {
    const engine::Handle<FinishGroup> self(this);
    if (engine::Button* b = _nextLevel.Get())
        b->AddListener([self] {
            if (FinishGroup* f = self.Get()) f->StartNextLevel();
        });
    if (engine::Button* b = _restart.Get())
        b->AddListener([self] {
            if (FinishGroup* f = self.Get()) f->RestartLevel();
        });
    _landedHandler =
        HeartMulitplayer::Landed.Add(*this, [this](int hearts) { ShowFinishWin(hearts); });
}

void FinishGroup::OnDestroy() {
    HeartMulitplayer::Landed.Remove(_landedHandler);
    _landedHandler = 0;
}

}  // namespace game
