#pragma once
// Decoders of the clip file formats into float samples. They never log: the caller knows
// which file it was and reports the reason with its name.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Samples of a decoded file, before they become a clip.
struct DecodedAudio {
    /// Sample frames per second, in Hz.
    int frequency = 0;
    /// 1 or 2.
    int channels = 0;
    /// Interleaved, in [-1, 1].
    std::vector<float> samples;
};

/// RIFF/WAVE with integer PCM of 8, 16, 24 or 32 bits or IEEE float of 32 or 64 bits,
/// mono or stereo (plain or extensible format chunk). False with `error` set otherwise.
bool DecodeWav(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);
/// Ogg Vorbis, mono or stereo. False with `error` set otherwise.
bool DecodeOgg(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);
/// Chooses the decoder by the file's signature ("RIFF" or "OggS").
bool DecodeAudio(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);

}  // namespace engine
