/*
 * Decodes UTF-8 one code point at a time: the lead byte gives the length and each continuation
 * byte adds six bits. IsValid repeats Next until the text ends or a step fails. Callers must keep
 * pos below the text's size, and cp is written only on success.
 */
#include "base/utf8.h"

#include <cstdint>

namespace engine::Utf8 {

bool Next(std::string_view text, std::size_t& pos, char32_t& cp) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char c = byte(pos);
    int extra = 0;
    std::uint32_t value = 0;
    if (c < 0x80) {
        ++pos;
        cp = c;
        return true;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        value = c & 0x07;
    } else {
        ++pos;
        return false;
    }
    // The sum is the index of the last byte needed: a three-byte sequence at 0 needs a size of at
    // least 3.
    if (pos + extra >= text.size()) {
        ++pos;
        return false;  // cut short
    }
    for (int i = 1; i <= extra; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) {
            ++pos;
            return false;
        }
        value = (value << 6) | (byte(pos + i) & 0x3F);
    }
    // Smallest value that needs each length, indexed by extra. C0 80 decodes to 0, below 0x80, and
    // is refused.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (value < kMin[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++pos;
        return false;
    }
    pos += extra + 1;
    cp = value;
    return true;
}

bool IsValid(std::string_view text) {
    char32_t cp;
    for (std::size_t pos = 0; pos < text.size();)
        if (!Next(text, pos, cp)) return false;
    return true;
}

}  // namespace engine::Utf8
