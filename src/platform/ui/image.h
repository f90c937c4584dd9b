#pragma once
// A picture on a canvas: a sprite tinted by the graphic's colour, stretched over the
// control's rectangle. Without a sprite it is a plain rectangle of its colour.
#include "scene/type_registry.h"
#include "ui/graphic.h"
#include "ui/sprite.h"

namespace engine {

class Image final : public Graphic {
  public:
    static const TypeInfo& StaticType();

    const engine::Sprite& Sprite() const { return _sprite; }
    void SetSprite(const engine::Sprite& sprite) { _sprite = sprite; }

  private:
    engine::Sprite _sprite;
};

}  // namespace engine
