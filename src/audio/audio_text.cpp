/*
 * Both functions fold letters through the same one-character helper, so two texts that compare
 * equal here also lower to the same string.
 */
#include "audio/audio_text.h"

#include <algorithm>
#include <cctype>

namespace Korvane::Audio {
namespace {
char Lower(char c) {
    // tolower is undefined for negative values other than EOF, so the char goes through unsigned
    // char first.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}
}  // namespace

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

}  // namespace Korvane::Audio
