#include "render/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/log.h"
#include "scene/resources.h"

#ifndef HEARTSTRING_FONT_FILE
#define HEARTSTRING_FONT_FILE ""
#endif

namespace engine {

struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace {

constexpr float kBakeSize = 40.0f;
constexpr int kPadding = 5;
constexpr int kAtlasWidth = 1024;

// Everything the game's texts use: ASCII, the Latin-1 letters of its languages, and the
// few signs of the interface (the multiplication sign of the tiles, hearts).
std::vector<char32_t> Codepoints() {
    std::vector<char32_t> cps;
    for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (char32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (char32_t c : {U'\u2026', U'\u2665', U'\u2605', U'\u2022', U'\u20AC', U'\u2019', U'\u201C',
                       U'\u201D', U'\u0152', U'\u0153', U'\u0160', U'\u0161'})
        cps.push_back(c);
    return cps;
}

}  // namespace

Font::~Font() = default;

std::shared_ptr<const Font> Font::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error("Font: cannot read " + file.string());
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (face->data.size() < 12 || offset < 0 ||
        !stbtt_InitFont(&face->info, face->data.data(), offset)) {
        Log::Error("Font: " + file.string() + " is not a TrueType font");
        return nullptr;
    }

    std::shared_ptr<Font> font(new Font());
    const float scale = stbtt_ScaleForPixelHeight(&face->info, kBakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
    font->_scale = scale;
    font->_bakeSize = kBakeSize;
    font->_ascent = static_cast<float>(ascent) * scale;
    font->_descent = static_cast<float>(-descent) * scale;
    font->_lineHeight = static_cast<float>(ascent - descent + gap) * scale;
    font->_fieldRange = static_cast<float>(kPadding);

    struct Baked {
        Glyph glyph;
        std::vector<std::uint8_t> pixels;
        int w = 0, h = 0;
        int x = 0, y = 0;
    };
    std::vector<Baked> baked;
    for (char32_t cp : Codepoints()) {
        const int index = stbtt_FindGlyphIndex(&face->info, static_cast<int>(cp));
        if (index == 0 && cp != U'?') continue;
        Baked b;
        b.glyph.codepoint = cp;
        b.glyph.fontGlyph = index;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&face->info, index, &advance, &bearing);
        b.glyph.advance = static_cast<float>(advance) * scale;
        int xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetGlyphSDF(&face->info, scale, index, kPadding, 128,
                                               128.0f / kPadding, &b.w, &b.h, &xoff, &yoff);
        if (sdf) {
            b.pixels.assign(sdf, sdf + b.w * b.h);
            stbtt_FreeSDF(sdf, nullptr);
            b.glyph.visible = true;
            b.glyph.offsetMin = {static_cast<float>(xoff), -static_cast<float>(yoff + b.h)};
            b.glyph.offsetMax = {static_cast<float>(xoff + b.w), -static_cast<float>(yoff)};
        }
        baked.push_back(std::move(b));
    }

    // Shelf packing, tallest first, so rows waste little.
    std::vector<Baked*> order;
    for (Baked& b : baked) order.push_back(&b);
    std::sort(order.begin(), order.end(),
              [](const Baked* a, const Baked* b) { return a->h > b->h; });
    int x = 1, y = 1, rowHeight = 0;
    for (Baked* b : order) {
        if (!b->glyph.visible) continue;
        if (x + b->w + 1 > kAtlasWidth) {
            x = 1;
            y += rowHeight + 1;
            rowHeight = 0;
        }
        b->x = x;
        b->y = y;
        x += b->w + 1;
        rowHeight = std::max(rowHeight, b->h);
    }
    int height = 1;
    while (height < y + rowHeight + 1) height *= 2;
    font->_atlasSize = {kAtlasWidth, height};
    font->_atlas.assign(static_cast<std::size_t>(kAtlasWidth) * height, 0);
    for (Baked& b : baked) {
        if (!b.glyph.visible) continue;
        for (int row = 0; row < b.h; ++row)
            std::copy_n(
                b.pixels.data() + row * b.w, b.w,
                font->_atlas.data() + static_cast<std::size_t>(b.y + row) * kAtlasWidth + b.x);
        b.glyph.uvMin = {static_cast<float>(b.x) / kAtlasWidth, static_cast<float>(b.y) / height};
        b.glyph.uvMax = {static_cast<float>(b.x + b.w) / kAtlasWidth,
                         static_cast<float>(b.y + b.h) / height};
    }
    for (Baked& b : baked) font->_glyphs.push_back(b.glyph);
    std::sort(font->_glyphs.begin(), font->_glyphs.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    for (std::size_t i = 0; i < font->_glyphs.size(); ++i)
        if (font->_glyphs[i].codepoint == U'?') font->_fallback = i;
    font->_face = std::move(face);
    return font;
}

std::shared_ptr<const Font> Font::Default() {
    static const std::shared_ptr<const Font> font = [] {
        const std::filesystem::path built = HEARTSTRING_FONT_FILE;
        if (built.empty()) {
            Log::Error("Font: this build was made without a text font");
            return std::shared_ptr<const Font>();
        }
        // An installed program carries the font among its resources; the build tree keeps
        // it where the build put it.
        const std::filesystem::path installed =
            std::filesystem::path(Resources::Root()) / "Fonts" / built.filename();
        std::error_code ec;
        return Load(std::filesystem::is_regular_file(installed, ec) ? installed.string()
                                                                    : built.string());
    }();
    return font;
}

const Glyph& Font::Find(char32_t c) const {
    const auto it = std::lower_bound(_glyphs.begin(), _glyphs.end(), c,
                                     [](const Glyph& g, char32_t v) { return g.codepoint < v; });
    if (it != _glyphs.end() && it->codepoint == c) return *it;
    return _glyphs[_fallback];
}

float Font::Kerning(const Glyph& a, const Glyph& b) const {
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&_face->info, a.fontGlyph, b.fontGlyph)) *
           _scale;
}

}  // namespace engine
