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

/// Where the samples of a RIFF/WAVE file lie and how they are stored.
struct WavLayout {
    int frequency = 0;
    int channels = 0;
    int bits = 0;
    bool isFloat = false;
    /// Offset of the first sample in the file's bytes.
    std::size_t dataOffset = 0;
    /// Sample frames in the file.
    std::size_t frames = 0;
};

/// Checks a RIFF/WAVE file as DecodeWav does, without converting its samples. False with
/// `error` set when DecodeWav would fail.
bool ReadWavLayout(std::span<const std::uint8_t> bytes, WavLayout& out, std::string& error);
/// The samples of a file whose layout ReadWavLayout gave, interleaved, in [-1, 1].
std::vector<float> ConvertWav(std::span<const std::uint8_t> bytes, const WavLayout& layout);
/// `count` frames of them from frame `first` on, into `out` (count * channels floats); the
/// range must lie within the layout's frames.
void ConvertWavFrames(std::span<const std::uint8_t> bytes, const WavLayout& layout,
                      std::size_t first, std::size_t count, float* out);

/// RIFF/WAVE with integer PCM of 8, 16, 24 or 32 bits or IEEE float of 32 or 64 bits,
/// mono or stereo (plain or extensible format chunk). False with `error` set otherwise.
bool DecodeWav(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);
/// Ogg Vorbis, mono or stereo. False with `error` set otherwise.
bool DecodeOgg(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);
/// Chooses the decoder by the file's signature ("RIFF" or "OggS").
bool DecodeAudio(std::span<const std::uint8_t> bytes, DecodedAudio& out, std::string& error);

}  // namespace engine
