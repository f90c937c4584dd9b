#pragma once
// The rectangle of a control, laid out against its parent's rectangle (the nearest
// ancestor with a UiRect, or the canvas, which covers the screen).
//
// The anchors are two points in the parent's rectangle, as fractions 0..1 of its size. The
// rectangle's size is the distance between the anchors plus the size delta; its pivot (a
// fraction 0..1 of its own size) sits at the anchored position, measured from the point
// between the anchors that the pivot picks. With both anchors at one point the size delta
// is simply the size. The node's local x and y scale scale the rectangle and everything
// under it about the pivot (a control popping up from scale 0 grows from its pivot); the
// node's position and rotation play no part.
#include <glm/vec2.hpp>

#include "scene/component.h"
#include "scene/type_registry.h"
#include "ui/pixel_rect.h"

namespace engine {

class UiRect final : public Component {
  public:
    static const TypeInfo& StaticType();

    /// Lower-left anchor, fraction of the parent's size.
    glm::vec2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(glm::vec2 a) { _anchorMin = a; }
    /// Upper-right anchor, fraction of the parent's size.
    glm::vec2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(glm::vec2 a) { _anchorMax = a; }
    /// Pivot, fraction of the rectangle's own size.
    glm::vec2 Pivot() const { return _pivot; }
    void SetPivot(glm::vec2 p) { _pivot = p; }
    /// Position of the pivot from the anchors' reference point, in canvas units.
    glm::vec2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(glm::vec2 p) { _anchoredPosition = p; }
    /// Size beyond the distance between the anchors, in canvas units.
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(glm::vec2 s) { _sizeDelta = s; }

    /// Width and height in canvas units, before any node scale.
    glm::vec2 Size() const;
    /// Where the rectangle lies on the screen now, in pixels. A rectangle outside any
    /// canvas is laid out against the whole screen at one pixel per unit.
    PixelRect ScreenRect() const;

  private:
    glm::vec2 _anchorMin{0.5f};
    glm::vec2 _anchorMax{0.5f};
    glm::vec2 _pivot{0.5f};
    glm::vec2 _anchoredPosition{0.0f};
    glm::vec2 _sizeDelta{100.0f};
};

}  // namespace engine
