#pragma once
// A decoded sound: float samples shared by every source that plays it, so that a clip stays
// valid for as long as anything holds it. Samples change only once, for a clip made silent
// and filled in by its maker. A clip may also be made from its file's bytes a stretch at a
// time as it plays, so that loading a long one (the music) costs no more than reading it,
// and its first frame no more than its first second.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
    struct Key {};

  public:
    /// A clip over interleaved samples (left, right for stereo), nominally in [-1, 1].
    /// Null with an error logged when `frequency` is not positive, `channels` is not 1 or 2,
    /// or the samples are empty or not a whole number of frames.
    /// `resourcePath` is where the loader found it ("Sounds/shoot"); empty for made clips.
    static AudioClipPtr Create(std::string name, int frequency, int channels,
                               std::vector<float> samples, std::string resourcePath = {});

    /// A clip of `frames` frames of silence whose maker writes its samples in later (the
    /// browser page makes its long music after the first frame): sources may play it at
    /// once and hear silence until then. Null with an error logged as for Create.
    static std::shared_ptr<AudioClip> CreateSilent(std::string name, int frequency, int channels,
                                                   int frames, std::string resourcePath = {});
    /// A clip of `frames` frames whose samples `convert` writes a stretch at a time, from
    /// frame `first` on, `count` frames, into `out`: as far as it has been played, and the
    /// rest at a call of Samples(). Null with an error logged as for CreateSilent.
    using Converter = std::function<void(std::size_t first, std::size_t count, float* out)>;
    static AudioClipPtr CreateConverted(std::string name, int frequency, int channels, int frames,
                                        Converter convert, std::string resourcePath = {});
    /// Puts in the samples of a clip made silent, all at once and of the same count; false
    /// (logged) when the count differs. For the clip's maker, between frames.
    bool FillSamples(std::vector<float> samples);

    AudioClip(Key, std::string name, int frequency, int channels, std::vector<float> samples,
              std::string resourcePath);

    /// The file name without extension, for clips loaded from resources.
    const std::string& Name() const { return _name; }
    /// Sample frames per second, in Hz.
    int Frequency() const { return _frequency; }
    /// 1 (mono) or 2 (stereo).
    int Channels() const { return _channels; }
    /// Length in sample frames (one value per channel each).
    int SampleCount() const { return _sampleCount; }
    /// Length in seconds.
    float LengthSeconds() const { return static_cast<float>(_sampleCount) / _frequency; }
    /// Interleaved samples, SampleCount() * Channels() of them (the rest of a converted
    /// clip made now).
    const std::vector<float>& Samples() const;
    /// The interleaved samples with every frame up to `frame` made (clamped to the clip):
    /// for the mixer, which reads a converted clip no further than it has played. Later
    /// calls do not move the samples.
    const float* FramesThrough(std::int64_t frame) const;
    /// Resource path without extension, or empty for clips made in code.
    const std::string& ResourcePath() const { return _resourcePath; }

  private:
    std::string _name;
    int _frequency;
    int _channels;
    int _sampleCount;
    mutable std::vector<float> _samples;
    mutable Converter _convert;
    mutable std::size_t _framesMade = 0;  // of a converted clip, from its start
    std::string _resourcePath;
};

}  // namespace engine
