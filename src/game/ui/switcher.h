#pragma once
// An on/off switch drawn as a pill: its knob slides to one end and its background takes the
// colour of the state. A new state while the last one is still settling starts both
// animations again from wherever the knob and the colour are.
#include <glm/vec4.hpp>

#include "scene/component.h"
#include "scene/object.h"
#include "scene/type_registry.h"
#include "tween/tween_handle.h"
#include "ui/image.h"
#include "ui/ui_rect.h"

namespace game {

class Switcher final : public engine::Behaviour {
  public:
    static const engine::TypeInfo& StaticType();

    /// Seconds the knob and the colour take to settle.
    static constexpr float kSettleSeconds = 0.3f;

    /// Animates to on (knob at +offset, the enabled colour) or off (-offset, disabled).
    void Enable(bool value);
    /// Animates the knob to anchored x `pos` (canvas units, its y kept) and the background
    /// to `backColor`.
    void UpdateVisuals(float pos, const glm::vec4& backColor);

    /// The knob's travel from the middle, canvas units.
    float Offset() const { return _offset; }
    engine::UiRect* Circle() const { return _circle.Get(); }
    engine::Image* Background() const { return _background.Get(); }

  private:
    glm::vec4 _enabledColor{0.3f, 0.75f, 0.35f, 1.0f};
    glm::vec4 _disabledColor{0.45f, 0.42f, 0.52f, 1.0f};
    float _offset = 35.0f;
    engine::Handle<engine::UiRect> _circle;
    engine::Handle<engine::Image> _background;
    engine::TweenHandle _colorTween;
    engine::TweenHandle _circleMoveTween;
};

}  // namespace game
