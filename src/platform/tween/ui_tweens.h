#pragma once
// Tweens of screen controls: a group's fade, a graphic's colour and a rectangle's anchored
// position. The
// control is the tween's target, so destroying it ends its tweens.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "tween/tween_handle.h"

namespace engine {
class CanvasGroup;
class Graphic;
class UiRect;

namespace Tween {
/// The group's alpha to `alpha` (0..1) over `seconds`.
TweenHandle Fade(CanvasGroup& group, float alpha, float seconds);
/// The graphic's tint (red, green, blue, alpha in 0..1) to `color` over `seconds`.
TweenHandle Color(Graphic& graphic, const glm::vec4& color, float seconds);
/// The rectangle's anchored position to `to` (canvas units) over `seconds`.
TweenHandle AnchorPos(UiRect& rect, glm::vec2 to, float seconds);
/// Only the anchored y; x is left to whatever else moves it.
TweenHandle AnchorPosY(UiRect& rect, float y, float seconds);
}  // namespace Tween
}  // namespace engine
