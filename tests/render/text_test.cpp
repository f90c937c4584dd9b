// The font's atlas and the layout of texts in their boxes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <glm/common.hpp>

#include "base/log.h"
#include "render/font.h"
#include "render/text_layout.h"

namespace render_test {
namespace {

using engine::TextAlignment;

const engine::Font& TheFont() {
    // The heart and accented letters tested below must come from this build's default font, so a
    // missing font is named here rather than showing up as odd glyphs.
    const auto font = engine::Font::Default();
    // An expectation and not an ASSERT, because gtest's ASSERT macros return without a value and
    // cannot be used in a function that returns one.
    EXPECT_TRUE(font) << "the build's font is missing";
    return *font;
}

engine::PixelRect Extent(const std::vector<engine::TextQuad>& quads) {
    // The corners start inside out so that the first quad sets both of them. With no quads the
    // result stays inverted, which is why a caller must check the quad count before it trusts the
    // extent.
    engine::PixelRect r{glm::vec2(1e9f), glm::vec2(-1e9f)};
    for (const auto& q : quads) {
        r.min = glm::min(r.min, q.min);
        r.max = glm::max(r.max, q.max);
    }
    return r;
}

TEST(FontTest, BakesTheGlyphsOfTheGameIntoItsAtlas) {
    const engine::Font& font = TheFont();
    EXPECT_GT(font.LineHeight(), font.Ascent());
    for (char32_t c : {U'A', U'x', U'0', U'\u00E9', U'\u00FC', U'\u2665'}) {
        const engine::Glyph& g = font.Find(c);
        // Find gives the question mark's glyph for a sign the font lacks, so comparing the
        // codepoint is what shows that the glyph itself was baked.
        EXPECT_EQ(g.codepoint, c);
        EXPECT_TRUE(g.visible);
        EXPECT_GT(g.advance, 0.0f);
        EXPECT_LT(g.uvMin.x, g.uvMax.x);
        EXPECT_LE(g.uvMax.y, 1.0f);
    }
    // A sign the font lacks falls back to the question mark.
    EXPECT_EQ(font.Find(U'\u4E2D').codepoint, U'?');
    // The field is 128 on outlines: a glyph's middle region holds both sides of it.
    const engine::Glyph& o = font.Find(U'O');
    // Glyph corners are stored as fractions of the atlas, so multiplying by its size gives pixels.
    // In an atlas 512 wide, a uvMin.x of 0.25 would start the scan at column 128.
    const auto size = font.AtlasSize();
    int inside = 0, outside = 0;
    for (int y = static_cast<int>(o.uvMin.y * size.y); y < static_cast<int>(o.uvMax.y * size.y);
         ++y)
        for (int x = static_cast<int>(o.uvMin.x * size.x); x < static_cast<int>(o.uvMax.x * size.x);
             ++x) {
            // Pixels lie row by row, one value each, so a pixel's index is y times the width plus
            // x.
            const int v = font.AtlasPixels()[static_cast<std::size_t>(y) * size.x + x];
            // Values from 96 to 160 count for neither side, so the pixels right at the outline
            // cannot satisfy either check. The letter O offers plenty of both: its stroke, and the
            // hole and corners around it.
            inside += v > 160;
            outside += v < 96;
        }
    EXPECT_GT(inside, 20);
    EXPECT_GT(outside, 20);
}

// Where a text lands in its box for each alignment: its extent touches the named edges.
TEST(TextLayoutTest, AlignmentPlacesTheTextInItsBox) {
    const engine::Font& font = TheFont();
    // The box is 400 by 200 with y growing upward, so its top edge is max.y = 300 and its centre
    // is (300, 200).
    const engine::PixelRect box{{100, 100}, {500, 300}};
    struct Case {
        TextAlignment alignment;
        int horizontal;  // -1 left, 0 centre, +1 right
        int vertical;    // +1 top, 0 middle, -1 bottom
    };
    for (const Case c :
         {Case{TextAlignment::UpperLeft, -1, 1}, Case{TextAlignment::MiddleCenter, 0, 0},
          Case{TextAlignment::LowerRight, 1, -1}, Case{TextAlignment::UpperCenter, 0, 1},
          Case{TextAlignment::MiddleLeft, -1, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        std::vector<engine::TextQuad> quads;
        const engine::TextBlock block =
            engine::LayoutText(font, "ROUND 7", 40.0f, box, c.alignment, false, quads);
        // Seven characters less the space leave six quads. The test must stop here on a mismatch,
        // since Extent means nothing for an empty list.
        ASSERT_EQ(quads.size(), 6u);  // the space draws nothing
        EXPECT_EQ(block.lines, 1);
        // One line is as tall as the requested size, whatever its letters are. In the MiddleCenter
        // case the block therefore runs from y = 180 to 220.
        EXPECT_NEAR(block.bounds.Size().y, 40.0f, 1e-3f);
        const engine::PixelRect ink = Extent(quads);
        // Horizontal placement is checked on the drawn quads, which may start a little off the
        // box's edge, so it needs this allowance. Vertical placement is checked on the block's own
        // bounds and has to match almost exactly.
        const float slack = 6.0f;  // side bearings
        if (c.horizontal < 0) {
            EXPECT_NEAR(ink.min.x, box.min.x, slack);
        }
        if (c.horizontal > 0) {
            EXPECT_NEAR(ink.max.x, box.max.x, slack);
        }
        if (c.horizontal == 0) {
            EXPECT_NEAR(ink.Center().x, box.Center().x, slack);
        }
        if (c.vertical > 0) {
            EXPECT_NEAR(block.bounds.max.y, box.max.y, 1e-3f);
        }
        if (c.vertical < 0) {
            EXPECT_NEAR(block.bounds.min.y, box.min.y, 1e-3f);
        }
        if (c.vertical == 0) {
            EXPECT_NEAR(block.bounds.Center().y, box.Center().y, 1e-3f);
        }
        EXPECT_GE(ink.min.y, block.bounds.min.y - 1.0f);
        EXPECT_LE(ink.max.y, block.bounds.max.y + 1.0f);
    }
}

TEST(TextLayoutTest, WrappingBreaksAtSpacesWithinTheWidth) {
    const engine::Font& font = TheFont();
    const std::string text = "Press to aim, release to shoot";
    std::vector<engine::TextQuad> one, wrapped;
    const engine::PixelRect wide{{0, 0}, {4000, 100}};
    // The box is far wider than the text, so even with wrapping on this gives the unbroken width
    // that the narrow box is derived from.
    const engine::TextBlock single =
        engine::LayoutText(font, text, 30.0f, wide, TextAlignment::UpperLeft, true, one);
    EXPECT_EQ(single.lines, 1);
    const float width = single.bounds.Size().x;
    // At 0.6 of the full width one line cannot hold the text, while two lines offer 1.2 widths
    // between them, enough for a single break between words.
    const engine::PixelRect narrow{{0, 0}, {width * 0.6f, 100}};
    const engine::TextBlock block =
        engine::LayoutText(font, text, 30.0f, narrow, TextAlignment::UpperLeft, true, wrapped);
    EXPECT_EQ(block.lines, 2);
    EXPECT_LE(block.bounds.Size().x, narrow.Size().x + 1e-3f);
    EXPECT_EQ(wrapped.size(), one.size());  // every glyph kept; only the break's space goes
    // A word longer than the box stands alone rather than vanishing.
    std::vector<engine::TextQuad> word;
    // The box is 5 wide, less than the word needs. One line with 11 quads, one for each letter,
    // shows that a word is neither split nor clipped.
    const engine::TextBlock tiny = engine::LayoutText(
        font, "Heartstring", 30.0f, {{0, 0}, {5, 100}}, TextAlignment::UpperLeft, true, word);
    EXPECT_EQ(tiny.lines, 1);
    EXPECT_EQ(word.size(), 11u);
    // Explicit newlines always break.
    std::vector<engine::TextQuad> lines;
    // The lines are "a", "b", an empty one and "c". Wrapping is off here, so the newlines alone
    // make the breaks, and the empty line still counts.
    EXPECT_EQ(
        engine::LayoutText(font, "a\nb\n\nc", 30.0f, wide, TextAlignment::UpperLeft, false, lines)
            .lines,
        4);
}

TEST(TextLayoutTest, DecodesUtf8AndReplacesBrokenBytes) {
    struct Case {
        std::string text;
        std::vector<char32_t> expected;
    };
    // In the first case C3 carries the bits 3 and A9 the bits 0x29, giving 3 * 64 + 41 = 233,
    // which is U+00E9. In the broken E2 28 A1, the bad lead uses up only itself: 28 is then read
    // as "(" and the stray A1 gets a replacement of its own. The literal with FF is split in two
    // because a hex escape would otherwise swallow the "a" as another digit.
    const Case cases[] = {
        {"A\xC3\xA9", {U'A', U'\u00E9'}},
        {"\xE2\x99\xA5!", {U'\u2665', U'!'}},
        {"\xF0\x9F\x98\x80", {U'\U0001F600'}},
        {"\xC3", {U'\uFFFD'}},                           // cut short at the end
        {"\xE2\x28\xA1", {U'\uFFFD', U'(', U'\uFFFD'}},  // a bad continuation byte
        {"\xFF"
         "a",
         {U'\uFFFD', U'a'}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        // NextCodepoint advances pos itself. It has to move by at least one byte even on broken
        // input, or this loop would never end.
        for (std::size_t pos = 0; pos < c.text.size();)
            got.push_back(engine::NextCodepoint(c.text, pos));
        EXPECT_EQ(got, c.expected);
    }
}

TEST(FontTest, TheFontBakedAtBuildTimeIsTheTrueTypeFontBaked) {
    const auto truetype = engine::Font::Load(HEARTSTRING_TEST_TRUETYPE);
    ASSERT_NE(truetype, nullptr);
    // The process id keeps test processes running at the same time from writing to each other's
    // file.
    const auto file = std::filesystem::temp_directory_path() /
                      ("heartstring-font-" + std::to_string(::getpid()) + ".font");
    std::string error;
    ASSERT_TRUE(truetype->WriteBaked(file, error)) << error;
    // Two baked fonts are held against the TrueType one: the file just written, which tests the
    // round trip, and the default font, which tests that the build baked the same source with the
    // same result.
    for (const auto& baked : {engine::Font::Load(file), engine::Font::Default()}) {
        ASSERT_NE(baked, nullptr);
        EXPECT_EQ(baked->AtlasSize(), truetype->AtlasSize());
        // Compared exactly, with no tolerance: baking has to keep each value as it was.
        EXPECT_EQ(baked->AtlasPixels(), truetype->AtlasPixels());
        EXPECT_EQ(baked->LineHeight(), truetype->LineHeight());
        EXPECT_EQ(baked->FieldRange(), truetype->FieldRange());
        // Pairs such as AV, To, Wa and Yo are ones that fonts commonly kern. The inner loop tries
        // each ordered pair of the 31 characters, 961 for each font, since kerning depends on
        // which glyph comes first.
        const std::u32string text = U"AVATAR To Wa ROUND 21 x23! \u2665 Yo";
        for (char32_t a : text) {
            const engine::Glyph& g = baked->Find(a);
            EXPECT_EQ(g.codepoint, truetype->Find(a).codepoint);
            EXPECT_EQ(g.advance, truetype->Find(a).advance);
            EXPECT_EQ(g.uvMax, truetype->Find(a).uvMax);
            for (char32_t b : text)
                EXPECT_EQ(baked->Kerning(g, baked->Find(b)),
                          truetype->Kerning(truetype->Find(a), truetype->Find(b)))
                    << char(a) << char(b);
        }
        EXPECT_EQ(baked->Find(U'\u4E00').codepoint, U'?') << "the fallback survives";
    }

    // Cut short, the file is damage, not a font.
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 100);
    // The capture has to exist before the load, so that the error the load logs is counted.
    engine::LogCapture log;
    EXPECT_EQ(engine::Font::Load(file), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "damaged"), 1);
    std::filesystem::remove(file);
}

TEST(FontTest, AMissingFileIsReportedAndGivesNoFont) {
    engine::LogCapture log;
    EXPECT_EQ(engine::Font::Load("no-such-font.ttf"), nullptr);
    // The message must name the path asked for, and must be logged once.
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "no-such-font.ttf"), 1);
}

}  // namespace
}  // namespace render_test
