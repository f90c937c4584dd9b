#pragma once
// A null device that also writes every frame it gets to a 16-bit stereo WAV file, for
// --record-audio and for tests that listen to what the game played.
#include <string>

#include "sound/null_audio_device.h"
#include "sound/wav_writer.h"

namespace engine {

class RecordingAudioDevice final : public NullAudioDevice {
  public:
    /// Creates `path` at once; Ok() tells whether that worked (the error is logged).
    explicit RecordingAudioDevice(const std::string& path, int frequency = 48000);
    ~RecordingAudioDevice() override;

    /// Appends the frames to the file.
    void Submit(const float* stereo, int frames) override;
    bool Ok() const override { return _ok; }
    /// Finishes the file; false when any write failed.
    bool Close() override;
    /// Frames written so far.
    std::int64_t Frames() const { return _writer.Frames(); }

  private:
    WavWriter _writer;
    bool _ok = false;
    bool _closed = false;
};

}  // namespace engine
