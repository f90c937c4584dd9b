#pragma once
// Writes 16-bit PCM WAV files as the samples come, so that a long recording never sits in
// memory. The sizes in the header follow every second of samples and the close.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    /// Creates `path` for `channels` (1 or 2) at `frequency` Hz; false with an error logged
    /// when it cannot.
    bool Open(const std::string& path, int frequency, int channels);
    /// Appends interleaved frames, clamped to [-1, 1]. False (logged once) when the write
    /// fails or the file would outgrow what a WAV header can state.
    bool Append(const float* samples, int frames);
    /// Writes the header's sizes and closes; false when any write of the file failed.
    bool Close();
    bool IsOpen() const { return _file != nullptr; }
    /// Frames appended so far.
    std::int64_t Frames() const { return _frames; }
    const std::string& Path() const { return _path; }

  private:
    bool Fail(const std::string& why);
    bool WriteHeader();

    std::FILE* _file = nullptr;
    std::string _path;
    int _channels = 0;
    int _frequency = 0;
    std::int64_t _frames = 0;
    std::int64_t _framesInHeader = 0;
    bool _failed = false;
    std::vector<std::uint8_t> _scratch;
};

/// Writes a whole buffer of interleaved samples as a 16-bit WAV file; false (logged) on
/// failure.
bool WriteWavFile(const std::string& path, int frequency, int channels,
                  const std::vector<float>& samples);

}  // namespace engine
