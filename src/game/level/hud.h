#pragma once
// The hearts display: the banked total and the level label, the merge celebrations, and the
// level's own count of hearts. Both counts live in the storage module, not here.
#include "game/ui/fly_likes_panel.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/resources.h"
#include "scene/type_registry.h"
#include "ui/screen_text.h"

namespace game {

class HUD final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// Hearts earned in this level so far ("heartstmp").
    static int HeartsInLevel();
    static void SetHeartsInLevel(int hearts);
    /// Banked hearts over all levels ("money").
    static int HeartsAmount();
    static void SetHeartsAmount(int hearts);

    /// A couple merged: a celebration panel and 10 hearts.
    void OnPairMerged(FlyLikesPanel::GenderMerge obj);

    void Start() override;
    void OnDestroy() override;

  private:
    engine::TemplateRef _flyLikesPanel;
    engine::Handle<engine::ScreenText> _likeText;
    engine::Handle<engine::ScreenText> _curretnLevel;
    int _mergeHandler = 0;
};

}  // namespace game
