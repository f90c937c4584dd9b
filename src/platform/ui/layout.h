#pragma once
// Layout arithmetic shared by the rectangles and the control raycast: a frame is one
// rectangle in its own units together with the map from those units to canvas units.
#include <glm/vec2.hpp>

#include "ui/pixel_rect.h"

namespace engine {

class Canvas;
class GameObject;
class UiRect;

namespace layout {

struct Frame {
    /// The rectangle in its own units.
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
    /// canvas point = offset + scale * own point.
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
    /// Screen pixels per canvas unit.
    float canvasScale = 1.0f;
};

/// The whole canvas (null: the whole screen at one pixel per unit).
Frame RootFrame(const Canvas* canvas);
/// The frame of `rect` inside `parent`, scaled about its pivot by `nodeScale`.
Frame ChildFrame(const Frame& parent, const UiRect& rect, glm::vec2 nodeScale);
/// The frame that `object` is laid out in: its own rectangle's, else its parent's.
Frame FrameOf(const GameObject& object);
PixelRect ToPixels(const Frame& frame);

}  // namespace layout
}  // namespace engine
