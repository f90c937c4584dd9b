#pragma once
// The heart that celebrates a merge: the hearts display clones it for every merge, it rises
// up the screen in the couple's colour, fades away and removes itself.
#include <cstdint>

#include "loop/routine.h"
#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"
#include "ui/canvas_group.h"
#include "ui/image.h"
#include "ui/sprite.h"
#include "ui/ui_rect.h"

namespace game {

class FlyLikesPanel final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// The kind of a merged couple.
    enum class GenderMerge : std::int32_t {
        normal = 0,
        lesbi = 1,
        gay = 2,
    };

    /// Shows the heart of the kind: red, pink or blue; other values change nothing.
    void SelectHeart(GenderMerge gm);
    /// Starts InitializeCr(gm) on this panel.
    void Initialize(GenderMerge gm);
    /// Rises from y 140 to 375 over 1 s while fading in, fades out over 0.5 s, then
    /// destroys the panel's object.
    engine::Routine InitializeCr(GenderMerge gm);

  private:
    engine::Sprite _redHeart;
    engine::Sprite _blueHeat;
    engine::Sprite _pinkHeat;
    engine::Handle<engine::Image> _heartImage;
    engine::Handle<engine::CanvasGroup> _canvasGroup;
    engine::Handle<engine::UiRect> _panelRect;
};

}  // namespace game
