/*
 * Streams float samples to disk as 16-bit PCM behind a fixed header. Open writes the header with
 * empty sizes, Append converts and adds samples, and WriteHeader goes back to fill in the sizes,
 * both during the recording and from Close. A failure is remembered in `_failed`: Append then
 * refuses everything until the next Open, and Close reports it.
 */
#include "sound/wav_writer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "base/log.h"

namespace engine {
namespace {

// 12 bytes of RIFF and WAVE, 8 + 16 of format chunk, and 8 to open the data chunk.
constexpr std::uint32_t kHeaderBytes = 44;
// The RIFF size field counts everything after its own 8 bytes in 32 bits.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - (kHeaderBytes - 8);

void Put16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void FillHeader(std::uint8_t* h, int frequency, int channels, std::uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, dataBytes + kHeaderBytes - 8);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // integer PCM
    Put16(h + 22, static_cast<std::uint16_t>(channels));
    Put32(h + 24, static_cast<std::uint32_t>(frequency));
    // Bytes per second, at 2 bytes a sample: 48000 Hz in stereo gives 192000.
    Put32(h + 28, static_cast<std::uint32_t>(frequency * channels * 2));
    Put16(h + 32, static_cast<std::uint16_t>(channels * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
}

}  // namespace

WavWriter::~WavWriter() {
    Close();
}

bool WavWriter::Open(const std::string& path, int frequency, int channels) {
    // Finishes an earlier recording while its path and counters are still in place.
    Close();
    _path = path;
    _channels = channels;
    _frequency = frequency;
    _frames = 0;
    _framesInHeader = 0;
    _failed = false;
    if ((channels != 1 && channels != 2) || frequency <= 0) {
        Log::Error("WavWriter: " + path + ": cannot write " + std::to_string(channels) +
                   " channels at " + std::to_string(frequency) + " Hz");
        return false;
    }
    _file = std::fopen(path.c_str(), "wb");
    if (!_file) {
        Log::Error("WavWriter: cannot create " + path + ": " + std::strerror(errno));
        return false;
    }
    // Sizes of zero until Close knows them.
    std::uint8_t header[kHeaderBytes];
    FillHeader(header, frequency, channels, 0);
    if (std::fwrite(header, 1, kHeaderBytes, _file) != kHeaderBytes)
        return Fail(std::string("cannot write: ") + std::strerror(errno));
    return true;
}

bool WavWriter::Append(const float* samples, int frames) {
    if (!_file || _failed) return false;
    if (frames <= 0) return true;
    const std::size_t count = std::size_t(frames) * _channels;
    // Reckoned in 64 bits and before anything is written, so a batch that does not fit is refused
    // whole. Stereo at 48000 Hz reaches the limit after about 6.2 hours.
    if ((std::uint64_t(_frames) * _channels + count) * 2 > kMaxDataBytes)
        return Fail("longer than a WAV file can hold; the rest is not recorded");
    // Keeps its capacity between calls, so batches of equal size allocate only once.
    _scratch.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        const float x = std::clamp(samples[i], -1.0f, 1.0f);
        // Scaling by 32767 lets both ends fit: 1 gives 32767 and -1 gives -32767.
        const auto v = static_cast<std::int16_t>(std::lrint(x * 32767.0f));
        Put16(&_scratch[2 * i], static_cast<std::uint16_t>(v));
    }
    if (std::fwrite(_scratch.data(), 1, _scratch.size(), _file) != _scratch.size())
        return Fail(std::string("cannot write: ") + std::strerror(errno));
    _frames += frames;
    // Brought up to date every second, so a recording cut short (Ctrl+C) still plays.
    if (_frames - _framesInHeader >= _frequency && !WriteHeader())
        return Fail(std::string("cannot write: ") + std::strerror(errno));
    return true;
}

bool WavWriter::WriteHeader() {
    std::uint8_t header[kHeaderBytes];
    FillHeader(header, _frequency, _channels, static_cast<std::uint32_t>(_frames * _channels * 2));
    // The last seek matters: without it the next Append would write over the first samples, right
    // behind the header.
    const bool ok = std::fflush(_file) == 0 && std::fseek(_file, 0, SEEK_SET) == 0 &&
                    std::fwrite(header, 1, kHeaderBytes, _file) == kHeaderBytes &&
                    std::fseek(_file, 0, SEEK_END) == 0;
    if (ok) _framesInHeader = _frames;
    return ok;
}

// Calling it again is harmless: with no file open it only repeats the stored result.
bool WavWriter::Close() {
    if (!_file) return !_failed;
    // The header is finished even after a failure, so that what was written stays playable.
    bool ok = WriteHeader();
    if (std::fclose(_file) != 0) ok = false;
    _file = nullptr;
    if (!ok) Fail("cannot finish the file");
    return !_failed;
}

// Logs only the first failure after Open. It returns false so that callers can fail in one
// statement.
bool WavWriter::Fail(const std::string& why) {
    if (!_failed) Log::Error("WavWriter: " + _path + ": " + why);
    _failed = true;
    return false;
}

bool WriteWavFile(const std::string& path, int frequency, int channels,
                  const std::vector<float>& samples) {
    WavWriter writer;
    if (!writer.Open(path, frequency, channels)) return false;
    // The result can be ignored because Close reports the same failure. Open has already refused
    // channel counts other than 1 and 2, so the division is never by zero.
    writer.Append(samples.data(), static_cast<int>(samples.size() / channels));
    return writer.Close();
}

}  // namespace engine
