#pragma once
// Name comparisons of the audio library: groups look sounds up ignoring letter case.
#include <string>
#include <string_view>

namespace Korvane::Audio {

/// Equal letter for letter, ignoring ASCII case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
/// `text` with ASCII capitals lowered.
std::string ToLowerAscii(std::string_view text);

}  // namespace Korvane::Audio
