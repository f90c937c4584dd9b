/*
 * Makes a font's glyph atlas and metrics in one of two ways: by drawing distance fields from a
 * TrueType file, or by reading back the bytes that WriteBaked stored. Load picks the way from the
 * file's first bytes and hands baked files to FromBaked. Both ways fill the same fields, but only
 * the TrueType way keeps the Face, so Kerning asks the font file when there is one and searches a
 * stored table otherwise. WriteBaked and FromBaked must keep the same order and width of values,
 * as the format holds no field names.
 */
#include "render/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstring>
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

// The stb_truetype info points into `data` without copying it, so both live together and the bytes
// must not be changed or reallocated after stbtt_InitFont.
struct Font::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

namespace {

constexpr float kBakeSize = 40.0f;
constexpr int kPadding = 5;
constexpr int kAtlasWidth = 1024;
// The first bytes of a font file written by WriteBaked.
constexpr unsigned char kBakedMagic[8] = {'H', 'S', 'F', 'O', 'N', 'T', '1', 0};

// Plain little-endian values, as both the desktop and WebAssembly store them.
template <class T>
void Put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
// Reads values one after another from a byte buffer. The first read past the end clears `ok`, and
// from then on Get returns zeros without moving, so callers can read several fields and check
// once. `at` must start within the buffer, or the unsigned subtraction in Get would wrap.
struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t at = 0;
    bool ok = true;
    template <class T>
    T Get() {
        T value{};
        if (!ok || bytes.size() - at < sizeof value) {
            ok = false;
            return value;
        }
        // Copied rather than cast, because values in the file have no alignment: a glyph's 41
        // bytes leave what follows at odd addresses.
        std::memcpy(&value, bytes.data() + at, sizeof value);
        at += sizeof value;
        return value;
    }
};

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
    // The size is compared first so that a file shorter than the mark is not read past its end;
    // FromBaked relies on this check too.
    if (face->data.size() >= sizeof kBakedMagic &&
        std::equal(kBakedMagic, kBakedMagic + sizeof kBakedMagic, face->data.begin()))
        return FromBaked(face->data, file.string());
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
    // TrueType descents are usually negative, below the baseline; the sign is turned so that
    // Descent gives a distance. With ascent 800, descent -200 and gap 90, a line is 1090 font
    // units high before scaling.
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
        // Index 0 means the font lacks the character. The question mark is kept even then, so the
        // glyph list is never empty and Find has something to fall back on.
        if (index == 0 && cp != U'?') continue;
        Baked b;
        b.glyph.codepoint = cp;
        b.glyph.fontGlyph = index;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&face->info, index, &advance, &bearing);
        b.glyph.advance = static_cast<float>(advance) * scale;
        int xoff = 0, yoff = 0;
        // An outline gets 128 and each pixel away from it changes the value by 128 / 5 = 25.6, so
        // the field reaches 0 at the padding's edge, five pixels outside.
        unsigned char* sdf = stbtt_GetGlyphSDF(&face->info, scale, index, kPadding, 128,
                                               128.0f / kPadding, &b.w, &b.h, &xoff, &yoff);
        // No picture comes back for a glyph without an outline, such as the space. It stays
        // invisible and takes no atlas room, but its advance still moves the pen.
        if (sdf) {
            b.pixels.assign(sdf, sdf + b.w * b.h);
            stbtt_FreeSDF(sdf, nullptr);
            b.glyph.visible = true;
            // stb_truetype counts y downwards from the baseline and the glyph's quad counts
            // upwards, so top and bottom swap: yoff -30 with height 40 gives a quad from -10 to
            // 30.
            b.glyph.offsetMin = {static_cast<float>(xoff), -static_cast<float>(yoff + b.h)};
            b.glyph.offsetMax = {static_cast<float>(xoff + b.w), -static_cast<float>(yoff)};
        }
        baked.push_back(std::move(b));
    }

    // Shelf packing, tallest first, so rows waste little.
    std::vector<Baked*> order;
    // These pointers lead into `baked`, which must not grow from here on. Sorting them leaves the
    // glyphs themselves in place.
    for (Baked& b : baked) order.push_back(&b);
    std::sort(order.begin(), order.end(),
              [](const Baked* a, const Baked* b) { return a->h > b->h; });
    // One empty pixel is kept at the borders and between pictures, so that smooth sampling at a
    // glyph's edge does not pick up its neighbour.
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
        // The tallest picture comes first in a row, but the maximum is still needed because the
        // row height restarts at 0.
        rowHeight = std::max(rowHeight, b->h);
    }
    // The height doubles until the last row and its border fit: y 200 with a row of 50 needs 251
    // and gets 256.
    int height = 1;
    while (height < y + rowHeight + 1) height *= 2;
    font->_atlasSize = {kAtlasWidth, height};
    // Pixels no glyph covers stay 0, which reads as far outside an outline.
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
    // Find searches by halves and needs this order. The fallback is an index into the sorted list,
    // so it can only be looked up afterwards.
    std::sort(font->_glyphs.begin(), font->_glyphs.end(),
              [](const Glyph& a, const Glyph& b) { return a.codepoint < b.codepoint; });
    for (std::size_t i = 0; i < font->_glyphs.size(); ++i)
        if (font->_glyphs[i].codepoint == U'?') font->_fallback = i;
    // Moving the pointer leaves the Face where it is in memory, so the info's pointers into its
    // data stay valid for Kerning.
    font->_face = std::move(face);
    return font;
}

std::shared_ptr<const Font> Font::Default() {
    // The static is set on the first call, even to null, so a failed load is neither tried nor
    // logged again.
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
        // The error code form keeps a failed look at the installed path from throwing; it counts
        // as absent and the built path is used.
        return Load(std::filesystem::is_regular_file(installed, ec) ? installed.string()
                                                                    : built.string());
    }();
    return font;
}

const Glyph& Font::Find(char32_t c) const {
    const auto it = std::lower_bound(_glyphs.begin(), _glyphs.end(), c,
                                     [](const Glyph& g, char32_t v) { return g.codepoint < v; });
    if (it != _glyphs.end() && it->codepoint == c) return *it;
    // The index is valid for fonts from either source: Load always keeps a question mark, and
    // FromBaked refuses an index outside the list.
    return _glyphs[_fallback];
}

float Font::Kerning(const Glyph& a, const Glyph& b) const {
    if (_face)
        return static_cast<float>(
                   stbtt_GetGlyphKernAdvance(&_face->info, a.fontGlyph, b.fontGlyph)) *
               _scale;
    // The first codepoint fills the upper half, so keys sort by first and then second glyph: A
    // (0x41) before V (0x56) gives 0x0000004100000056. Pairs missing from the table have no
    // kerning.
    const std::uint64_t key = std::uint64_t{a.codepoint} << 32 | b.codepoint;
    const auto it = std::lower_bound(
        _kerning.begin(), _kerning.end(), key,
        [](const std::pair<std::uint64_t, float>& e, std::uint64_t k) { return e.first < k; });
    return it != _kerning.end() && it->first == key ? it->second : 0.0f;
}

bool Font::WriteBaked(const std::filesystem::path& file, std::string& error) const {
    std::string out(reinterpret_cast<const char*>(kBakedMagic), sizeof kBakedMagic);
    for (float v : {_ascent, _descent, _lineHeight, _bakeSize, _fieldRange}) Put(out, v);
    Put(out, std::int32_t{_atlasSize.x});
    Put(out, std::int32_t{_atlasSize.y});
    Put(out, static_cast<std::uint32_t>(_fallback));
    Put(out, static_cast<std::uint32_t>(_glyphs.size()));
    // Each glyph becomes 4 + 8 * 4 + 4 + 1 = 41 bytes, the size FromBaked divides by. `fontGlyph`
    // is left out because the stored kerning goes by codepoint.
    for (const Glyph& g : _glyphs) {
        Put(out, static_cast<std::uint32_t>(g.codepoint));
        for (const glm::vec2& v : {g.offsetMin, g.offsetMax, g.uvMin, g.uvMax}) {
            Put(out, v.x);
            Put(out, v.y);
        }
        Put(out, g.advance);
        Put(out, std::uint8_t{g.visible});
    }
    // Every ordered pair is asked for and only nonzero kerning kept. As the glyphs are sorted by
    // codepoint, the keys come out ascending, which FromBaked checks and Kerning's search needs.
    std::vector<std::pair<std::uint64_t, float>> kerning;
    for (const Glyph& a : _glyphs)
        for (const Glyph& b : _glyphs)
            if (const float k = Kerning(a, b); k != 0.0f)
                kerning.emplace_back(std::uint64_t{a.codepoint} << 32 | b.codepoint, k);
    Put(out, static_cast<std::uint32_t>(kerning.size()));
    for (const auto& [key, k] : kerning) {
        Put(out, key);
        Put(out, k);
    }
    out.append(reinterpret_cast<const char*>(_atlas.data()), _atlas.size());
    std::ofstream file_out(file, std::ios::binary | std::ios::trunc);
    file_out.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closing first flushes the buffered bytes, so the test below also sees a write that fails
    // only at the end, such as on a full disk.
    file_out.close();
    if (!file_out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

std::shared_ptr<const Font> Font::FromBaked(const std::vector<std::uint8_t>& bytes,
                                            const std::string& name) {
    // Reading starts behind the mark that Load has already compared.
    Reader r{bytes, sizeof kBakedMagic};
    std::shared_ptr<Font> font(new Font());
    font->_ascent = r.Get<float>();
    font->_descent = r.Get<float>();
    font->_lineHeight = r.Get<float>();
    font->_bakeSize = r.Get<float>();
    font->_fieldRange = r.Get<float>();
    font->_atlasSize.x = r.Get<std::int32_t>();
    font->_atlasSize.y = r.Get<std::int32_t>();
    font->_fallback = r.Get<std::uint32_t>();
    const auto glyphs = r.Get<std::uint32_t>();
    // Each glyph takes 41 bytes: a count past what the file holds is damage, not a font.
    if (r.ok && glyphs <= (bytes.size() - r.at) / 41) {
        font->_glyphs.resize(glyphs);
        for (Glyph& g : font->_glyphs) {
            g.codepoint = static_cast<char32_t>(r.Get<std::uint32_t>());
            for (glm::vec2* v : {&g.offsetMin, &g.offsetMax, &g.uvMin, &g.uvMax}) {
                v->x = r.Get<float>();
                v->y = r.Get<float>();
            }
            g.advance = r.Get<float>();
            g.visible = r.Get<std::uint8_t>() != 0;
        }
    } else {
        r.ok = false;
    }
    const auto pairs = r.Get<std::uint32_t>();
    // A pair takes 8 + 4 = 12 bytes. Checking the count before resizing keeps a damaged one from
    // asking for a huge allocation.
    if (r.ok && pairs <= (bytes.size() - r.at) / 12) {
        font->_kerning.resize(pairs);
        for (auto& [key, k] : font->_kerning) {
            key = r.Get<std::uint64_t>();
            k = r.Get<float>();
        }
    } else {
        r.ok = false;
    }
    // Negative sizes count as 0 here, since converting them to an unsigned type would give
    // enormous ones.
    const std::size_t atlas = static_cast<std::size_t>(std::max(font->_atlasSize.x, 0)) *
                              static_cast<std::size_t>(std::max(font->_atlasSize.y, 0));
    // The atlas must fill the rest of the file exactly, so both missing and surplus bytes are
    // refused before any pixel is copied.
    if (!r.ok || font->_glyphs.empty() || font->_fallback >= font->_glyphs.size() ||
        bytes.size() - r.at != atlas ||
        !std::is_sorted(font->_kerning.begin(), font->_kerning.end())) {
        Log::Error("Font: " + name + " is a damaged baked font");
        return nullptr;
    }
    font->_atlas.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.at), bytes.end());
    return font;
}

}  // namespace engine
