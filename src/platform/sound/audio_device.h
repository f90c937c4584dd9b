#pragma once
// Where the mixer's output goes. Once per frame, in the Sound stage, the sound system asks
// the device how many frames it wants, renders them and submits them. Output is always
// interleaved stereo float.
namespace engine {

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    /// Output frames per second, in Hz.
    virtual int Frequency() const = 0;
    /// Frames to render now, for a frame that lasted `unscaledSeconds` of real time.
    virtual int FramesWanted(float unscaledSeconds) = 0;
    /// Takes `frames` frames, 2 * frames floats (left, right).
    virtual void Submit(const float* stereo, int frames) = 0;
    /// False once the device has failed (the failure is logged where it happens).
    virtual bool Ok() const { return true; }
    /// Ends the output (a recording is finished); false when that failed. Frames
    /// submitted afterwards are dropped.
    virtual bool Close() { return Ok(); }
};

}  // namespace engine
