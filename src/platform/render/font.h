#pragma once
// A text font baked into a distance-field atlas: one small grey picture per glyph whose
// value is the distance to the glyph's outline, so a text stays sharp at any size, on the
// screen and in the world. Baking needs no graphics context; the renderer uploads the atlas.
#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct Glyph {
    char32_t codepoint = 0;
    /// The glyph's quad from the pen position on the baseline, in bake pixels, y up.
    glm::vec2 offsetMin{0.0f};
    glm::vec2 offsetMax{0.0f};
    /// The quad's corners in the atlas, 0..1, v down from the atlas's first row.
    glm::vec2 uvMin{0.0f};
    glm::vec2 uvMax{0.0f};
    /// Pen advance in bake pixels.
    float advance = 0.0f;
    int fontGlyph = 0;
    bool visible = false;
};

class Font {
  public:
    /// Bakes the glyphs of a TrueType file, or reads a font written by WriteBaked; null, with
    /// an error logged, when the file cannot be read or is neither.
    static std::shared_ptr<const Font> Load(const std::filesystem::path& file);
    /// Writes the baked font (the atlas, the glyphs and their kerning) as one file that
    /// Load reads without baking again: baking is slow where code runs slowly (a browser
    /// page), so the browser build bakes at build time. False with `error` set on failure.
    bool WriteBaked(const std::filesystem::path& file, std::string& error) const;
    /// The game's text font, installed with the build; loaded once. Null (logged once)
    /// when it is missing.
    static std::shared_ptr<const Font> Default();
    ~Font();

    /// The glyph of `c`, or the question mark's when the font lacks it.
    const Glyph& Find(char32_t c) const;
    /// Extra advance between two glyphs, in bake pixels (usually negative).
    float Kerning(const Glyph& a, const Glyph& b) const;
    /// Height of the glyphs' pictures above and below the baseline, and the distance from
    /// line to line, in bake pixels.
    float Ascent() const { return _ascent; }
    float Descent() const { return _descent; }
    float LineHeight() const { return _lineHeight; }
    /// Pixel height the glyphs were baked at.
    float BakeSize() const { return _bakeSize; }
    /// Distance in bake pixels that the field spans on each side of an outline.
    float FieldRange() const { return _fieldRange; }

    glm::ivec2 AtlasSize() const { return _atlasSize; }
    /// One byte per atlas pixel, rows from the top: 128 on an outline, more inside.
    const std::vector<std::uint8_t>& AtlasPixels() const { return _atlas; }

  private:
    Font() = default;
    static std::shared_ptr<const Font> FromBaked(const std::vector<std::uint8_t>& bytes,
                                                 const std::string& name);
    struct Face;
    std::unique_ptr<Face> _face;  // null for a font read baked
    // For a font read baked: (first codepoint << 32 | second) and the kerning, sorted.
    std::vector<std::pair<std::uint64_t, float>> _kerning;
    std::vector<Glyph> _glyphs;  // sorted by codepoint
    std::size_t _fallback = 0;
    float _ascent = 0.0f, _descent = 0.0f, _lineHeight = 0.0f;
    float _bakeSize = 0.0f, _fieldRange = 0.0f, _scale = 0.0f;
    glm::ivec2 _atlasSize{0};
    std::vector<std::uint8_t> _atlas;
};

}  // namespace engine
