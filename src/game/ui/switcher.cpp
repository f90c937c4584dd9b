#include "game/ui/switcher.h"

#include "scene/fields.h"
#include "tween/ui_tweens.h"

namespace game {

const engine::TypeInfo& Switcher::StaticType() {
    return engine::DefineType<Switcher>("Switcher", [](engine::FieldTable<Switcher>& t) {
        t.Field("_enabledColor", &Switcher::_enabledColor);
        t.Field("_disabledColor", &Switcher::_disabledColor);
        t.Field("_offset", &Switcher::_offset);
        t.Field("_circle", &Switcher::_circle);
        t.Field("_background", &Switcher::_background);
    });
}

void Switcher::Enable(bool value) {
    if (value)
        UpdateVisuals(_offset, _enabledColor);
    else
        UpdateVisuals(-_offset, _disabledColor);
}

void Switcher::UpdateVisuals(float pos, const glm::vec4& backColor) {
    // Stopped where they stand: the new tweens start from there, so a quick second press
    // turns the knob round instead of making it jump.
    _colorTween.Kill(false);
    _circleMoveTween.Kill(false);
    _colorTween = {};
    _circleMoveTween = {};
    if (engine::Image* background = _background.Get())
        _colorTween = engine::Tween::Color(*background, backColor, kSettleSeconds);
    if (engine::UiRect* circle = _circle.Get())
        _circleMoveTween =
            engine::Tween::AnchorPos(*circle, {pos, circle->AnchoredPosition().y}, kSettleSeconds);
}

}  // namespace game
