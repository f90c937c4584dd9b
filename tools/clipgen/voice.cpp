// "Yay": a voice made of a glottal pulse train through three moving formants, gliding
// from /j/ through /e/ to /i/ while the pitch leaps up and falls back, as in a cheer.
#include <algorithm>
#include <cmath>

#include "clipgen/clips.h"
#include "clipgen/dsp.h"

namespace clipgen {
namespace {

struct Vowel {
    float time;  // seconds
    float f[3];  // formant frequencies, Hz
};
constexpr Vowel kPath[] = {
    {0.00f, {280, 2250, 2900}}, {0.07f, {300, 2200, 2900}}, {0.17f, {560, 1850, 2500}},
    {0.38f, {500, 1900, 2550}}, {0.55f, {330, 2250, 2850}}, {0.70f, {330, 2250, 2850}},
};

float Formant(int k, float t) {
    for (std::size_t i = 1; i < std::size(kPath); ++i) {
        if (t <= kPath[i].time) {
            const float a = (t - kPath[i - 1].time) / (kPath[i].time - kPath[i - 1].time);
            return kPath[i - 1].f[k] + a * (kPath[i].f[k] - kPath[i - 1].f[k]);
        }
    }
    return kPath[std::size(kPath) - 1].f[k];
}

float Pitch(float t) {
    const float rise = 200.0f + 100.0f * FadeIn(t, 0.0f, 0.18f);
    const float fall = -65.0f * FadeIn(t, 0.2f, 0.4f);
    return (rise + fall) * (1.0f + 0.015f * std::sin(kTwoPi * 5.5f * t));
}

}  // namespace

std::vector<float> MakeYay() {
    Rng rng(0x9A7);
    const float length = 0.62f;
    std::vector<float> out(static_cast<std::size_t>(length * kRate));
    Biquad formants[3];
    const float widths[3] = {70, 110, 170};
    const float gains[3] = {1.0f, 0.55f, 0.3f};
    float phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float f0 = Pitch(t) * (1.0f + 0.003f * rng.Bipolar());
        phase += kTwoPi * f0 / kRate;
        if (phase > kTwoPi) phase -= kTwoPi;
        // The glottis: harmonics up to 4.5 kHz falling off like a real voice.
        float source = 0;
        const int harmonics = static_cast<int>(4500.0f / f0);
        for (int k = 1; k <= harmonics; ++k)
            source +=
                std::sin(static_cast<float>(k) * phase) / std::pow(static_cast<float>(k), 1.3f);
        source += 0.08f * rng.Bipolar();  // breath
        if (i % 32 == 0)
            for (int k = 0; k < 3; ++k) {
                const float hz = Formant(k, t);
                formants[k].SetCoefficients(Biquad::Bandpass(hz, hz / widths[k], kRate));
            }
        float voice = 0;
        for (int k = 0; k < 3; ++k) voice += gains[k] * formants[k].Process(source);
        const float env = FadeIn(t, 0, 0.05f) * (1.0f - FadeIn(t, length - 0.17f, 0.17f));
        out[i] = env * voice;
    }
    Normalize(out, 0.7f);
    return out;
}

}  // namespace clipgen
