/*
 * Builds audio clips from interleaved float samples and hands those samples to playback, either
 * held from the start or converted piece by piece on demand. The factories check their input, log
 * the reason and return null when no clip can be made. A set _convert marks a clip whose samples
 * are still incomplete: FramesThrough extends them from the front, and Samples forces the rest.
 * Once the last frame is made the converter is dropped, and both then simply return the stored
 * buffer.
 */
#include "sound/audio_clip.h"

#include <algorithm>
#include <limits>

#include "base/log.h"

namespace engine {

AudioClipPtr AudioClip::Create(std::string name, int frequency, int channels,
                               std::vector<float> samples, std::string resourcePath) {
    const std::string who = "AudioClip '" + name + "': ";
    if (frequency <= 0) {
        Log::Error(who + "frequency " + std::to_string(frequency) + " Hz is not positive");
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        Log::Error(who + std::to_string(channels) + " channels; clips are mono or stereo");
        return nullptr;
    }
    // The channel check above has to come first, since it keeps this modulo from dividing by zero.
    // Five samples in stereo are refused, six make three frames.
    if (samples.empty() || samples.size() % static_cast<std::size_t>(channels) != 0) {
        Log::Error(who + std::to_string(samples.size()) + " samples are not a whole, non-zero " +
                   "number of frames");
        return nullptr;
    }
    // Play positions are ints of frames.
    if (samples.size() / channels > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        Log::Error(who + "too long to play");
        return nullptr;
    }
    return std::make_shared<const AudioClip>(Key{}, std::move(name), frequency, channels,
                                             std::move(samples), std::move(resourcePath));
}

namespace {

// For clips whose samples come later: the checks of Create, on the length alone.
bool LengthMakesAClip(const std::string& name, int frequency, int channels, int frames) {
    // Channels are checked before the vector below is sized by them, as a negative count would
    // turn into a huge size.
    if (frames <= 0 || (channels != 1 && channels != 2)) {
        Log::Error("AudioClip '" + name + "': " + std::to_string(frames) + " frames of " +
                   std::to_string(channels) + " channels make no clip");
        return false;
    }
    // One silent frame is enough for Create to run its frequency check and log any failure; the
    // trial clip is discarded at once.
    return AudioClip::Create(name, frequency, channels, std::vector<float>(channels)) != nullptr;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::CreateSilent(std::string name, int frequency, int channels,
                                                   int frames, std::string resourcePath) {
    if (!LengthMakesAClip(name, frequency, channels, frames)) return nullptr;
    return std::make_shared<AudioClip>(Key{}, std::move(name), frequency, channels,
                                       std::vector<float>(static_cast<std::size_t>(frames) * channels),
                                       std::move(resourcePath));
}

AudioClipPtr AudioClip::CreateConverted(std::string name, int frequency, int channels, int frames,
                                        Converter convert, std::string resourcePath) {
    if (!convert) {
        Log::Error("AudioClip '" + name + "': nothing makes its samples");
        return nullptr;
    }
    if (!LengthMakesAClip(name, frequency, channels, frames)) return nullptr;
    auto clip = std::make_shared<AudioClip>(Key{}, std::move(name), frequency, channels,
                                            std::vector<float>(), std::move(resourcePath));
    // The constructor counted zero frames from the empty vector, so the real length is set here.
    clip->_sampleCount = frames;
    clip->_convert = std::move(convert);
    return clip;
}

// Makes the samples up to and including `frame` if they are missing, then returns the start of the
// buffer, not the address of that frame. With 100000 frames at 44100 Hz, asking for frame 0 makes
// 44100, frame 44100 extends that to 88200, and frame 88200 makes the remaining 11800. A negative
// frame makes nothing, and one past the end stops at the total.
const float* AudioClip::FramesThrough(std::int64_t frame) const {
    if (!_convert) return Samples().data();
    const auto total = static_cast<std::size_t>(_sampleCount);
    // At least a second at a time, so that the mixer's small blocks do not each call out.
    const std::size_t wanted = frame < 0 ? 0 : static_cast<std::size_t>(frame) + 1;
    if (wanted > _framesMade) {
        // Room for the whole clip at once keeps the pointer the mixer holds valid; pages
        // are touched only as they are filled.
        if (_samples.capacity() < total * _channels) _samples.reserve(total * _channels);
        const std::size_t until =
            std::min(total, std::max(wanted, _framesMade + static_cast<std::size_t>(_frequency)));
        _samples.resize(until * _channels);
        // The converter receives the first frame, the number of frames and where to write them;
        // the resize must come before it so that the destination exists.
        _convert(_framesMade, until - _framesMade, _samples.data() + _framesMade * _channels);
        _framesMade = until;
        if (_framesMade == total) _convert = nullptr;  // the file's bytes go with it
    }
    return _samples.data();
}

const std::vector<float>& AudioClip::Samples() const {
    // Asking for the last frame converts all that remains. The two methods call each other but
    // cannot loop, because FramesThrough comes back here only when _convert is empty.
    if (_convert) FramesThrough(static_cast<std::int64_t>(_sampleCount) - 1);
    return _samples;
}

bool AudioClip::FillSamples(std::vector<float> samples) {
    if (samples.size() != _samples.size()) {
        Log::Error("AudioClip '" + _name + "': " + std::to_string(samples.size()) +
                   " samples to fill in, it has " + std::to_string(_samples.size()));
        return false;
    }
    // The buffer itself is replaced, so a sample pointer obtained earlier must be fetched again.
    _samples = std::move(samples);
    return true;
}

// _sampleCount holds frames, not single floats: six stereo floats give 3. It reads the size of
// `samples` before the move empties it, which relies on _sampleCount being declared ahead of
// _samples in the class.
AudioClip::AudioClip(Key, std::string name, int frequency, int channels, std::vector<float> samples,
                     std::string resourcePath)
    : _name(std::move(name)),
      _frequency(frequency),
      _channels(channels),
      _sampleCount(static_cast<int>(samples.size() / channels)),
      _samples(std::move(samples)),
      _resourcePath(std::move(resourcePath)) {}

}  // namespace engine
