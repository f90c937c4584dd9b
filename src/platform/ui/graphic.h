#pragma once
// Base of the controls that draw something on a canvas (images, texts). A graphic fills
// the rectangle of its object (or of the nearest ancestor with one) and is what the
// control raycast hits; a button needs a graphic on its object or below it to be pressed.
#include <glm/vec4.hpp>

#include "scene/component.h"
#include "ui/pixel_rect.h"

namespace engine {

class Graphic : public Component {
  public:
    /// Tint, red, green, blue and alpha in 0..1.
    const glm::vec4& Color() const { return _color; }
    void SetColor(const glm::vec4& color) { _color = color; }
    /// Whether the control raycast can hit it.
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool on) { _raycastTarget = on; }

    /// The colour's alpha times the alpha of every enabled group above it, 0..1: what
    /// the renderer draws it with.
    float EffectiveAlpha() const;
    /// Where it lies on the screen now, in pixels.
    PixelRect ScreenRect() const;

  protected:
    Graphic() = default;

    glm::vec4 _color{1.0f};
    bool _raycastTarget = true;
};

}  // namespace engine
