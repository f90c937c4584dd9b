#pragma once
// Quads of pictures and texts gathered for one draw: the screen controls in their canvas
// order, the texts in the world and the developer overlay all become such a list, which
// the renderer draws in one call with the sprite atlas and the font's field.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string_view>
#include <vector>

#include "render/font.h"
#include "render/sprite_atlas.h"
#include "render/text_layout.h"
#include "ui/pixel_rect.h"

namespace engine {

struct OverlayVertex {
    /// Screen pixels (z = 0), or world units for texts in the world.
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    /// Red, green, blue, alpha in 0..1, not premultiplied.
    glm::vec4 color{1.0f};
    /// 0: a picture of the sprite atlas; 1: a glyph of the font's field.
    float mode = 0.0f;
};

class OverlayBatch {
  public:
    void Clear() { _vertices.clear(); }
    /// A rectangle of plain colour.
    void AddRect(const PixelRect& rect, const glm::vec4& color);
    /// A picture stretched over `rect`; `unitsPerPixel` sizes the border of a picture that
    /// keeps its edges (screen pixels per atlas pixel).
    void AddPicture(const PixelRect& rect, const SpriteFrame& frame, const glm::vec4& color,
                    float unitsPerPixel);
    /// A text laid out in `box`; answers the block's extent.
    TextBlock AddText(const Font& font, std::string_view text, float lineHeight,
                      const PixelRect& box, TextAlignment alignment, bool wrap,
                      const glm::vec4& color);
    /// Moves the vertices from `first` on through `transform` (x, y, 0) -> world, for texts
    /// standing in the world.
    void TransformFrom(std::size_t first, const glm::mat4& transform);

    const std::vector<OverlayVertex>& Vertices() const { return _vertices; }
    std::size_t Size() const { return _vertices.size(); }

  private:
    void Quad(glm::vec2 min, glm::vec2 max, glm::vec2 uvTopLeft, glm::vec2 uvBottomRight,
              const glm::vec4& color, float mode);
    std::vector<OverlayVertex> _vertices;
    std::vector<TextQuad> _glyphs;  // reused
};

}  // namespace engine
