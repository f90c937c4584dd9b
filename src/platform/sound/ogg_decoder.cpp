// Ogg Vorbis through the system's stb library, whose shared object holds the decoder; the
// header is only asked for its declarations.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <climits>

#include "sound/clip_decoders.h"

namespace engine {

bool DecodeOgg(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        error = "file too large";
        return false;
    }
    int code = 0;
    stb_vorbis* vorbis =
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &code, nullptr);
    if (!vorbis) {
        error = "not a readable Ogg Vorbis stream (decoder error " + std::to_string(code) + ")";
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels != 1 && info.channels != 2) {
        stb_vorbis_close(vorbis);
        error = std::to_string(info.channels) + " channels; clips are mono or stereo";
        return false;
    }
    out.frequency = static_cast<int>(info.sample_rate);
    out.channels = info.channels;
    out.samples.clear();
    // The stated length is only a hint for the first allocation: the stream is read to
    // its end either way.
    const unsigned hint = stb_vorbis_stream_length_in_samples(vorbis);
    if (hint > 0 && hint < (1u << 28)) out.samples.reserve(std::size_t(hint) * info.channels);
    float chunk[4096];
    for (;;) {
        const int frames = stb_vorbis_get_samples_float_interleaved(
            vorbis, info.channels, chunk, static_cast<int>(std::size(chunk)));
        if (frames <= 0) break;
        out.samples.insert(out.samples.end(), chunk, chunk + frames * info.channels);
    }
    const int failure = stb_vorbis_get_error(vorbis);
    stb_vorbis_close(vorbis);
    if (out.samples.empty()) {
        error =
            "Ogg Vorbis stream holds no samples (decoder error " + std::to_string(failure) + ")";
        return false;
    }
    return true;
}

}  // namespace engine
