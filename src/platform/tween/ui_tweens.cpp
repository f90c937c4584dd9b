/*
 * Starts value tweens on screen controls by giving To a getter and a setter for one property of
 * the control. The lambdas capture nothing and reach the control through the Object they are
 * given, so each cast must name the type of the control passed as the target.
 */
#include "tween/ui_tweens.h"

#include "tween/tween.h"
#include "ui/canvas_group.h"
#include "ui/graphic.h"
#include "ui/ui_rect.h"

namespace engine::Tween {

TweenHandle Fade(CanvasGroup& group, float alpha, float seconds) {
    return To<float>(
        group, [](Object& o) { return static_cast<CanvasGroup&>(o).Alpha(); },
        [](Object& o, const float& a) { static_cast<CanvasGroup&>(o).SetAlpha(a); }, alpha,
        seconds);
}

TweenHandle Color(Graphic& graphic, const glm::vec4& color, float seconds) {
    return To<glm::vec4>(
        graphic, [](Object& o) { return static_cast<Graphic&>(o).Color(); },
        [](Object& o, const glm::vec4& c) { static_cast<Graphic&>(o).SetColor(c); }, color,
        seconds);
}

TweenHandle AnchorPos(UiRect& rect, glm::vec2 to, float seconds) {
    return To<glm::vec2>(
        rect, [](Object& o) { return static_cast<UiRect&>(o).AnchoredPosition(); },
        [](Object& o, const glm::vec2& p) { static_cast<UiRect&>(o).SetAnchoredPosition(p); }, to,
        seconds);
}

TweenHandle AnchorPosY(UiRect& rect, float y, float seconds) {
    return To<float>(
        rect, [](Object& o) { return static_cast<UiRect&>(o).AnchoredPosition().y; },
        [](Object& o, const float& v) {
            auto& r = static_cast<UiRect&>(o);
            // x is read afresh at each write, so a change made to it while this tween runs is kept
            // rather than overwritten with an old value.
            r.SetAnchoredPosition({r.AnchoredPosition().x, v});
        },
        y, seconds);
}

}  // namespace engine::Tween
