/*
 * Turns the bytes of a WAV file into interleaved float samples and picks the WAV or Ogg decoder by
 * a file's first four bytes. ReadWavLayout does all the checking and records where the samples lie
 * and in what format. The conversion functions trust that layout and test nothing again, so they
 * must be given the same bytes it was read from. Converting by frame range lets a caller decode a
 * clip piece by piece, while DecodeWav does the whole of it at once.
 */
#include <cstring>

#include "sound/clip_decoders.h"

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
// Each byte is widened to unsigned before the shift, since a byte of 0x80 or more shifted by 24 as
// an int would run into the sign bit. Reading byte by byte also works at any alignment.
std::uint32_t U32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Relies on `bits` being a width ReadWavLayout accepts: the float branch takes anything but 32 as
// 64, and the default case takes the rest as 32-bit integers. Integers are divided by half their
// range; floats pass through unclamped.
float Sample(const std::uint8_t* p, bool isFloat, int bits) {
    if (isFloat) {
        if (bits == 32) {
            const std::uint32_t u = U32(p);
            float f;
            std::memcpy(&f, &u, sizeof f);
            return f;
        }
        const std::uint64_t u = U32(p) | std::uint64_t(U32(p + 4)) << 32;
        double d;
        std::memcpy(&d, &u, sizeof d);
        return static_cast<float>(d);
    }
    switch (bits) {
        case 8:  // the one unsigned width
            // 0 gives -1, 128 gives 0 and 255 gives about 0.992.
            return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 16:
            return static_cast<std::int16_t>(U16(p)) / 32768.0f;
        case 24: {
            const std::uint32_t u =
                std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
            // Bytes FF FF FF become 0xFFFFFF00, which is -256, and the shift back gives -1.
            const std::int32_t v = static_cast<std::int32_t>(u << 8) >> 8;  // sign from bit 23
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            // Divided as a double, which holds every 32-bit integer exactly, so the value is
            // rounded only once, on the way to float.
            return static_cast<float>(static_cast<std::int32_t>(U32(p)) / 2147483648.0);
    }
}

}  // namespace

bool ReadWavLayout(std::span<const std::uint8_t> bytes, WavLayout& out, std::string& error) {
    const std::uint8_t* b = bytes.data();
    const std::size_t size = bytes.size();
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    const std::uint8_t* fmt = nullptr;
    std::uint32_t fmtSize = 0;
    const std::uint8_t* data = nullptr;
    std::uint32_t dataSize = 0;
    for (std::size_t at = 12; at + 8 <= size;) {
        const std::uint32_t chunkSize = U32(b + at + 4);
        const std::uint8_t* body = b + at + 8;
        // Compared with what is left, not by adding to `at`, so a huge size cannot overflow the
        // sum. The loop condition keeps the subtraction from going below zero.
        if (chunkSize > size - at - 8) {
            error = "chunk '" + std::string(reinterpret_cast<const char*>(b + at), 4) +
                    "' runs past the end of the file";
            return false;
        }
        if (std::memcmp(b + at, "fmt ", 4) == 0) {
            fmt = body;
            fmtSize = chunkSize;
        } else if (std::memcmp(b + at, "data", 4) == 0) {
            data = body;
            dataSize = chunkSize;
            // What follows the samples is of no use, and may be a recording still being written.
            if (fmt) break;
        }
        // A chunk of 5 bytes advances by 14: 8 of header, 5 of body, 1 of padding.
        at += 8 + std::size_t(chunkSize) + (chunkSize & 1);  // chunks are padded to even sizes
    }
    if (!fmt || fmtSize < 16) {
        error = "no format chunk";
        return false;
    }
    if (!data) {
        error = "no data chunk";
        return false;
    }
    std::uint16_t tag = U16(fmt);
    const int channels = U16(fmt + 2);
    const std::uint32_t frequency = U32(fmt + 4);
    const int bits = U16(fmt + 14);
    if (tag == kFormatExtensible) {
        if (fmtSize < 40) {
            error = "extensible format chunk too short";
            return false;
        }
        tag = U16(fmt + 24);  // first two bytes of the sub-format GUID
    }
    const bool isFloat = tag == kFormatFloat;
    if (tag != kFormatPcm && !isFloat) {
        error = "unsupported sample format " + std::to_string(tag);
        return false;
    }
    if ((isFloat && bits != 32 && bits != 64) ||
        (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        error = "unsupported " + std::string(isFloat ? "float" : "integer") + " samples of " +
                std::to_string(bits) + " bits";
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = std::to_string(channels) + " channels; clips are mono or stereo";
        return false;
    }
    // The upper bound also keeps the later cast to int lossless.
    if (frequency == 0 || frequency > 1000000) {
        error = "frequency " + std::to_string(frequency) + " Hz";
        return false;
    }
    // Never zero, as the checks above leave at least 8 bits and one channel. Stereo at 16 bits has
    // 4 bytes a frame, so 10 bytes of data make 2 frames and the odd 2 are ignored. `out` is
    // written only from here on, so a failed read leaves it as it was.
    const std::size_t frameBytes = std::size_t(bits / 8) * channels;
    out.frequency = static_cast<int>(frequency);
    out.channels = channels;
    out.bits = bits;
    out.isFloat = isFloat;
    out.dataOffset = static_cast<std::size_t>(data - b);
    out.frames = dataSize / frameBytes;
    return true;
}

// The caller keeps `first + count` within `layout.frames` and gives `out` room for `count *
// channels` floats.
void ConvertWavFrames(std::span<const std::uint8_t> bytes, const WavLayout& layout,
                      std::size_t first, std::size_t count, float* out) {
    const int step = layout.bits / 8;
    const std::size_t values = count * layout.channels;
    const std::uint8_t* data = bytes.data() + layout.dataOffset + first * layout.channels * step;
    if (!layout.isFloat && layout.bits == 16) {
        // The common case (every clip of the game), in a loop the compiler can widen.
        for (std::size_t i = 0; i < values; ++i)
            out[i] = static_cast<std::int16_t>(U16(data + 2 * i)) / 32768.0f;
        return;
    }
    for (std::size_t i = 0; i < values; ++i)
        out[i] = Sample(data + i * step, layout.isFloat, layout.bits);
}

std::vector<float> ConvertWav(std::span<const std::uint8_t> bytes, const WavLayout& layout) {
    std::vector<float> samples(layout.frames * layout.channels);
    ConvertWavFrames(bytes, layout, 0, layout.frames, samples.data());
    return samples;
}

bool DecodeWav(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    WavLayout layout;
    if (!ReadWavLayout(bytes, layout, error)) return false;
    out.frequency = layout.frequency;
    out.channels = layout.channels;
    out.samples = ConvertWav(bytes, layout);
    return true;
}

bool DecodeAudio(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error) {
    // The size is tested first, so that a shorter input is never read past its end.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0)
        return DecodeOgg(bytes, out, error);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0)
        return DecodeWav(bytes, out, error);
    error = "neither a WAV nor an Ogg file";
    return false;
}

}  // namespace engine
