#include "sound/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr std::uint32_t kNoVoice = 0xFFFFFFFFu;

// Shared by every mixer of the process, so an id kept from an earlier mixer never names a
// voice of a later one.
std::uint32_t g_nextGeneration = 1;

// Brings a position that left [0, length) back in for a looping voice.
double Wrap(double pos, double length) {
    pos = std::fmod(pos, length);
    if (pos < 0) pos += length;
    return pos < length ? pos : 0.0;
}

// Moves a silent voice on without reading its samples; true when it ended.
bool Advance(Voice& v, double step, int frames) {
    const double length = v.clip->SampleCount();
    const double pos = v.position + step * frames;
    if (pos >= 0 && pos < length) {
        v.position = pos;
        return false;
    }
    if (!v.loop) return true;
    v.position = Wrap(pos, length);
    return false;
}

// Adds `frames` frames of the voice to `out`, its gain ramping from v.gain to `target`;
// true when a clip that does not loop ended.
template <int Channels>
bool MixVoice(Voice& v, double step, float* out, int frames, float target) {
    // A clip made as it plays is made through the frames this block reaches (and the one
    // after, which each frame blends towards).
    const double reach = v.position + std::max(step, 0.0) * frames + 2.0;
    const float* data = step >= 0.0 && std::isfinite(reach) && reach < 9e18
                            ? v.clip->FramesThrough(static_cast<std::int64_t>(reach))
                            : v.clip->Samples().data();
    const std::int64_t length = v.clip->SampleCount();
    const double dLength = static_cast<double>(length);
    double pos = v.position;
    if (!(pos >= 0 && pos < dLength)) pos = 0;
    float gain = v.gain;
    const float gainStep = (target - gain) / static_cast<float>(frames);
    for (int i = 0; i < frames; ++i) {
        const auto index = static_cast<std::int64_t>(pos);
        const auto frac = static_cast<float>(pos - static_cast<double>(index));
        // Past the last frame comes the first (looping) or silence.
        const float* a = data + index * Channels;
        const std::int64_t next = index + 1 < length ? index + 1 : (v.loop ? 0 : -1);
        gain += gainStep;
        if constexpr (Channels == 1) {
            const float b = next >= 0 ? data[next] : 0.0f;
            const float s = gain * (a[0] + frac * (b - a[0]));
            out[2 * i] += s;
            out[2 * i + 1] += s;
        } else {
            const float bl = next >= 0 ? data[2 * next] : 0.0f;
            const float br = next >= 0 ? data[2 * next + 1] : 0.0f;
            out[2 * i] += gain * (a[0] + frac * (bl - a[0]));
            out[2 * i + 1] += gain * (a[1] + frac * (br - a[1]));
        }
        pos += step;
        if (pos >= dLength || pos < 0) {
            if (!v.loop) return true;
            pos = Wrap(pos, dLength);
        }
    }
    v.position = pos;
    return false;
}

}  // namespace

Mixer::Mixer(int frequency, const LimiterSettings& limiter)
    : _frequency(frequency > 0 ? frequency : 48000), _freeHead(kNoVoice) {
    _makeup = std::isfinite(limiter.gain) && limiter.gain >= 0.0f ? limiter.gain : 1.0f;
    _ceiling = std::isfinite(limiter.ceiling) && limiter.ceiling > 0.0f
                   ? std::min(limiter.ceiling, 1.0f)
                   : LimiterSettings{}.ceiling;
    const float release = std::isfinite(limiter.releaseSeconds) && limiter.releaseSeconds > 0.0f
                              ? limiter.releaseSeconds
                              : LimiterSettings{}.releaseSeconds;
    _release = 1.0f - std::exp(-1.0f / (release * static_cast<float>(_frequency)));
}

VoiceId Mixer::Acquire() {
    std::uint32_t index;
    if (_freeHead != kNoVoice) {
        index = _freeHead;
        _freeHead = _voices[index].nextFree;
        _voices[index] = Voice{};
    } else {
        index = static_cast<std::uint32_t>(_voices.size());
        _voices.emplace_back();
    }
    if (g_nextGeneration == 0) g_nextGeneration = 1;
    _voices[index].generation = g_nextGeneration++;
    ++_active;
    return {index, _voices[index].generation};
}

void Mixer::Release(VoiceId id) {
    if (Get(id)) ReleaseIndex(id.index);
}

void Mixer::ReleaseIndex(std::uint32_t index) {
    Voice& v = _voices[index];
    v.generation = 0;
    // Sources and the clip cache hold clips too, so this frees no sample memory here.
    v.clip.reset();
    v.group.reset();
    v.nextFree = _freeHead;
    _freeHead = index;
    --_active;
}

Voice* Mixer::Get(VoiceId id) {
    if (!id.IsSet() || id.index >= _voices.size() || _voices[id.index].generation != id.generation)
        return nullptr;
    return &_voices[id.index];
}

const Voice* Mixer::Get(VoiceId id) const {
    return const_cast<Mixer*>(this)->Get(id);
}

void Mixer::Render(float* out, int frames, const ListenerMix& listener) {
    if (frames <= 0) return;
    std::fill(out, out + 2 * frames, 0.0f);
    bool mixed = false;
    for (std::uint32_t i = 0; i < _voices.size(); ++i) {
        Voice& v = _voices[i];
        if (!v.generation || !v.clip || v.paused || v.pitch == 0.0f) continue;
        if (listener.paused && !v.ignoreListenerPause) continue;
        const float target =
            v.mute ? 0.0f : v.volume * (v.group ? v.group->Gain() : 1.0f) * listener.volume;
        if (!v.started) {
            v.started = true;
            v.gain = target;
        }
        const double step = static_cast<double>(v.clip->Frequency()) / _frequency * v.pitch;
        bool ended;
        if (v.gain == 0.0f && target == 0.0f) {
            ended = Advance(v, step, frames);
        } else {
            mixed = true;
            ended = v.clip->Channels() == 1 ? MixVoice<1>(v, step, out, frames, target)
                                            : MixVoice<2>(v, step, out, frames, target);
        }
        v.gain = target;
        if (ended) ReleaseIndex(i);
    }
    if (mixed)
        Limit(out, frames);
    else
        LimitSilence(frames);
}

void Mixer::LimitSilence(int frames) {
    // Silence times any gain is silence, and never goes over the ceiling: of the limiter's
    // work only the gain's release is left, frame by frame as Limit does it, until it stops
    // moving.
    float gain = _limiterGain;
    for (int i = 0; i < frames; ++i) {
        const float next = gain + (1.0f - gain) * _release;
        if (next == gain) break;
        gain = next;
    }
    _limiterGain = gain;
}

void Mixer::Limit(float* out, int frames) {
    float gain = _limiterGain;
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        l *= _makeup;
        r *= _makeup;
        const float peak = std::max(std::abs(l), std::abs(r));
        // A bad sample (a broken clip) would hold the gain at 0 for good: drop it instead.
        if (!std::isfinite(peak)) {
            l = r = 0.0f;
            continue;
        }
        gain += (1.0f - gain) * _release;
        if (peak * gain > _ceiling) gain = _ceiling / peak;
        l *= gain;
        r *= gain;
    }
    _limiterGain = gain;
}

}  // namespace engine
