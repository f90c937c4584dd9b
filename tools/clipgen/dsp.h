#pragma once
// Small synthesis blocks for the clip generator: a seeded noise source, filters that stay
// stable while their frequency moves, a plucked string and a stereo room.
#include <cmath>
#include <cstdint>
#include <vector>

namespace clipgen {

constexpr double kPi = 3.14159265358979323846;
constexpr float kTwoPi = static_cast<float>(2 * kPi);

/// Frequency of a MIDI note number, in Hz (69 is A4 = 440 Hz).
inline float NoteHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

/// xorshift64*: the same seed gives the same clips on every machine.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : _state(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    std::uint32_t Next();
    /// In [0, 1).
    float Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; }
    /// In [-1, 1).
    float Bipolar() { return 2.0f * Uniform() - 1.0f; }

  private:
    std::uint64_t _state;
};

/// Transposed direct-form II biquad with the usual cookbook shapes.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;

    static Biquad Lowpass(float hz, float q, float rate);
    static Biquad Highpass(float hz, float q, float rate);
    /// Peak gain 1 at `hz`.
    static Biquad Bandpass(float hz, float q, float rate);
    /// Keeps the state, so a moving filter does not click.
    void SetCoefficients(const Biquad& shape);
    float Process(float x) {
        const float y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

/// Trapezoidal state-variable filter: stable when its cutoff moves every sample.
struct Svf {
    float ic1 = 0, ic2 = 0;
    struct Out {
        float low, band, high;
    };
    Out Process(float x, float hz, float q, float rate);
};

/// One-pole low-pass, for taming noise and smoothing.
struct OnePole {
    float a = 0, z = 0;
    void SetCutoff(float hz, float rate) { a = 1.0f - std::exp(-kTwoPi * hz / rate); }
    float Process(float x) { return z += a * (x - z); }
};

/// A sawtooth without the aliasing of a naive one (poly-BLEP), from -1 to 1.
class Saw {
  public:
    explicit Saw(float phase = 0) : _phase(phase) {}
    float Next(float hz, float rate);

  private:
    float _phase;
};

/// A plucked string (Karplus-Strong with a fractional-delay all-pass for tuning).
class PluckedString {
  public:
    /// `brightness` 0..1 colours the pluck; `decaySeconds` is the time to fall by 60 dB.
    PluckedString(float hz, float rate, float decaySeconds, float brightness, Rng& rng);
    float Next();

  private:
    std::vector<float> _line;
    std::size_t _at = 0;
    float _last = 0, _loss = 1, _apCoef = 0, _apIn = 0, _apOut = 0;
};

/// A stereo room after Schroeder and Moorer: parallel damped combs into all-passes.
class Room {
  public:
    /// `size` 0..1 sets the decay, `damping` 0..1 how quickly the highs fade.
    Room(float rate, float size, float damping);
    void Process(float in, float& left, float& right);

  private:
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t at = 0;
    };
    static float Run(Comb& c, float x, float feedback, float damp);
    static float Run(AllPass& a, float x);
    Comb _combs[2][8];
    AllPass _allPasses[2][4];
    float _feedback, _damp;
};

/// Raised-cosine fade from 0 to 1 over [start, start + length], in seconds.
float FadeIn(float t, float start, float length);
/// Mixes `src` (mono) into `dst` (mono) at sample `at`, growing `dst` when needed.
void MixInto(std::vector<float>& dst, const std::vector<float>& src, std::size_t at, float gain);
/// Takes any offset off a mono clip (a high-pass far below hearing).
void RemoveDc(std::vector<float>& samples, float rate);
/// Scales `samples` so their peak is `peak`.
void Normalize(std::vector<float>& samples, float peak);
/// Ramps the last `seconds` to silence so the clip never ends on a step.
void FadeOutTail(std::vector<float>& samples, int channels, float rate, float seconds);

}  // namespace clipgen
