#pragma once
// Ogg Vorbis encoding through libvorbisenc, for the clips kept compressed.
#include <cstdint>
#include <vector>

namespace clipgen {

/// Encodes interleaved samples (`channels` 1 or 2, at `rate` Hz) at VBR `quality`
/// (-0.1 to 1); empty on failure. The same samples always give the same bytes.
std::vector<std::uint8_t> EncodeOgg(const std::vector<float>& samples, int channels, int rate,
                                    float quality = 0.4f);

}  // namespace clipgen
