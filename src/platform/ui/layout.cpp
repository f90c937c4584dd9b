/*
 * Turns anchors, pivots and scales into screen rectangles. FrameOf climbs to the nearest canvas or
 * the root, ChildFrame is applied on the way back down, and ToPixels converts the result. A
 * frame's min and size stay unscaled; offset and scale carry the accumulated node scaling, and
 * canvasScale is applied last.
 */
#include "ui/layout.h"

#include <glm/common.hpp>

#include "base/screen.h"
#include "scene/game_object.h"
#include "ui/canvas.h"
#include "ui/ui_rect.h"

namespace engine::layout {

Frame RootFrame(const Canvas* canvas) {
    Frame f;
    f.canvasScale = canvas ? canvas->ScaleFactor() : 1.0f;
    f.size = Screen::Size() / f.canvasScale;
    return f;
}

Frame ChildFrame(const Frame& parent, const UiRect& rect, glm::vec2 nodeScale) {
    const glm::vec2 anchorMin = parent.min + rect.AnchorMin() * parent.size;
    const glm::vec2 anchorMax = parent.min + rect.AnchorMax() * parent.size;
    Frame f;
    f.canvasScale = parent.canvasScale;
    // With a parent 720 wide from 0, both anchors at 0.5, a size delta of 100, pivot 0.5 and
    // position 10, the pivot lies at 370 and min at 320.
    f.size = anchorMax - anchorMin + rect.SizeDelta();
    const glm::vec2 pivot = glm::mix(anchorMin, anchorMax, rect.Pivot()) + rect.AnchoredPosition();
    f.min = pivot - rect.Pivot() * f.size;
    // Scaling about the pivot: parent point = pivot + nodeScale * (own point - pivot).
    f.offset = parent.offset + parent.scale * pivot * (glm::vec2(1.0f) - nodeScale);
    f.scale = parent.scale * nodeScale;
    return f;
}

Frame FrameOf(const GameObject& object) {
    // A canvas starts from the whole screen again, so a UiRect on its object and the frames above
    // it have no effect.
    if (const Canvas* canvas = object.GetComponent<Canvas>()) return RootFrame(canvas);
    const Node* parent = object.GetNode().Parent();
    const Frame outer = parent ? FrameOf(parent->Owner()) : RootFrame(nullptr);
    const UiRect* rect = object.GetComponent<UiRect>();
    if (!rect) return outer;
    const glm::vec3 s = object.GetNode().LocalScale();
    return ChildFrame(outer, *rect, {s.x, s.y});
}

PixelRect ToPixels(const Frame& f) {
    const glm::vec2 a = (f.offset + f.scale * f.min) * f.canvasScale;
    const glm::vec2 b = (f.offset + f.scale * (f.min + f.size)) * f.canvasScale;
    // A negative node scale swaps the corners, so they are put back in order.
    return {glm::min(a, b), glm::max(a, b)};
}

}  // namespace engine::layout
