#pragma once
// UTF-8, as the game's texts and saved strings are written.
#include <cstddef>
#include <string_view>

namespace engine::Utf8 {
/// Decodes the code point at byte `pos` into `cp` and moves `pos` past it. Bytes that are
/// not well-formed UTF-8 there (cut short, a bad continuation byte, an overlong form, a
/// surrogate, or past U+10FFFF) answer false and move `pos` on by one byte.
bool Next(std::string_view text, std::size_t& pos, char32_t& cp);
/// Whether all of `text` is well-formed UTF-8.
bool IsValid(std::string_view text);
}  // namespace engine::Utf8
