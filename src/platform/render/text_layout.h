#pragma once
// Lays out a text in a box: lines broken at newlines (and at spaces when wrapping), each
// line placed by the alignment, one quad per visible glyph. Units are the caller's (screen
// pixels for controls, world units for texts in the world); y points up.
#include <glm/vec2.hpp>

#include <string_view>
#include <vector>

#include "render/font.h"
#include "ui/pixel_rect.h"
#include "ui/text_alignment.h"

namespace engine {

struct TextQuad {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    /// Atlas corners: uvMin at the quad's top-left, uvMax at its bottom-right.
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
};

struct TextBlock {
    /// Extent of the laid-out lines (advance widths and line heights), in the caller's units.
    PixelRect bounds;
    int lines = 0;
};

/// Appends the quads of `utf8` to `out`, with lines `lineHeight` units apart, inside `box`
/// (a box of zero size places the text around a point). With `wrap`, lines longer than
/// the box's width break at spaces.
TextBlock LayoutText(const Font& font, std::string_view utf8, float lineHeight,
                     const PixelRect& box, TextAlignment alignment, bool wrap,
                     std::vector<TextQuad>& out);

/// Decodes one codepoint from `text` at `pos` and moves `pos` past it; malformed bytes
/// decode as U+FFFD one byte at a time.
char32_t NextCodepoint(std::string_view text, std::size_t& pos);

}  // namespace engine
