#pragma once
// The panel that ends a level: the win page banks the hearts won, the lose page banks
// nothing; both report the result and offer the next level or a restart.
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"
#include "ui/button.h"
#include "ui/canvas.h"
#include "ui/canvas_group.h"
#include "ui/screen_text.h"

namespace game {

class CharacterAim;

class FinishGroup final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// Opens the panel as won or lost and reports "level_finish". A win banks `heartsCount`
    /// and stores the next level's number; either way the save is written to its file
    /// before the report.
    void Show(bool isWin, int heartsCount = 0);
    /// A landing on a multiplier tile: `mult` hearts won, already multiplied.
    void ShowFinishWin(int mult);
    /// Stores the number after the level this panel ended (the stored one when it has not
    /// been shown), writes the save and reloads the level scene.
    void StartNextLevel();
    /// Reloads the level scene to play the same level again.
    void RestartLevel();
    /// Fades the panel out and closes it.
    void Hide();
    /// Times Show has run in this scene.
    int ShowCount() const { return _showCount; }

    void Start() override;
    void OnDestroy() override;

  private:
    engine::Handle<engine::GameObject> _win;
    engine::Handle<engine::GameObject> _lose;
    engine::Handle<engine::ScreenText> _heartsText;
    engine::Handle<engine::Canvas> _canvas;
    engine::Handle<engine::CanvasGroup> _canvasGroup;
    engine::Handle<engine::Button> _restart;
    engine::Handle<engine::Button> _nextLevel;
    engine::Handle<CharacterAim> _characterAim;
    int _landedHandler = 0;
    int _showCount = 0;
    /// The level that the first Show ended.
    int _finishedLevel = 1;
    /// A win has stored the next level's number.
    bool _advanced = false;
};

}  // namespace game
