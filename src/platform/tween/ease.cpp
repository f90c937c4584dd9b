/*
 * Computes the easing curves of tweens and translates between eases and their names. EvaluateEase
 * limits the progress to 0..1 and returns the eased value, which starts at 0 and ends at 1; the
 * back and elastic curves leave that range on the way. Both name functions read the one table
 * `kNames`, and an unknown name falls back to `kDefaultEase`. Nothing here keeps state between
 * calls.
 */
#include "tween/ease.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "base/log.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
// Overshoot of the back curves: about 10 % past the end.
constexpr float kBack = 1.70158f;
// In-out back bends twice as hard in half the time, so its overshoot is scaled up.
constexpr float kBackInOut = kBack * 1.525f;
// Period of the elastic curves, as a fraction of the duration.
constexpr float kElasticPeriod = 0.3f;
// Measured in the in-out curve's own time, which runs twice as fast as `t`: 0.45 there is 0.225 of
// the duration.
constexpr float kElasticInOutPeriod = 0.3f * 1.5f;

float OutBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

// The out curve reversed in time and height, so the small bounces come first.
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

// Elastic: a sine wave of the given period inside an exponential envelope. The phase
// shift puts the wave's zero crossing at the end so that the curve lands on 1.
float ElasticWave(float u, float period) {
    // At u = 0 the sine stands at -1 and the envelope at 1, so the wave is -1 there. This is why
    // the callers negate it.
    const float shift = period / 4.0f;
    return std::pow(2.0f, 10.0f * u) * std::sin((u - shift) * 2.0f * kPi / period);
}

struct NamedEase {
    Ease ease;
    std::string_view name;
};

// The names are literals, so the views EaseName hands out stay valid for the whole run.
constexpr NamedEase kNames[] = {
    {Ease::Linear, "Linear"},           {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},         {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},         {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},   {Ease::InQuart, "InQuart"},
    {Ease::OutQuart, "OutQuart"},       {Ease::InOutQuart, "InOutQuart"},
    {Ease::InQuint, "InQuint"},         {Ease::OutQuint, "OutQuint"},
    {Ease::InOutQuint, "InOutQuint"},   {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},         {Ease::InOutSine, "InOutSine"},
    {Ease::InExpo, "InExpo"},           {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},     {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},         {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},           {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},     {Ease::InElastic, "InElastic"},
    {Ease::OutElastic, "OutElastic"},   {Ease::InOutElastic, "InOutElastic"},
    {Ease::InBounce, "InBounce"},       {Ease::OutBounce, "OutBounce"},
    {Ease::InOutBounce, "InOutBounce"},
};
// Compares lengths only; an ease listed twice in place of another would still build.
static_assert(std::size(kNames) == kEaseCount);

// Lower case without separators, so that the game's "out-quad" finds "OutQuad".
std::string Folded(std::string_view name) {
    // The cast to unsigned char below is needed because `tolower` is undefined for negative values
    // other than EOF, which a plain char can hold.
    std::string out;
    out.reserve(name.size());
    for (char c : name)
        if (c != '-' && c != '_' && c != ' ')
            out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
    // NaN fails both comparisons of clamp; treat it as the start.
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2.0f);
        // The in-out curves join two halves at 0.5. The first is the in curve at double speed and
        // half height: 0.5 * (2t)^2 is 2t^2. The second is the out curve treated alike and raised
        // by half: t = 0.75 gives u = 0.5 and a result of 0.875.
        case Ease::InOutQuad: {
            if (t < 0.5f) return 2.0f * t * t;
            const float u = 2.0f * t - 1.0f;
            return -0.5f * (u * (u - 2.0f) - 1.0f);
        }
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1.0f;
            return u * u * u + 1.0f;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4.0f * t * t * t;
            // Here u runs from -1 to 0, so the cube is negative and climbs to nothing: t = 0.75
            // gives u = -0.5 and 0.9375.
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * u + 2.0f);
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = t - 1.0f;
            // An even power loses the sign of u, so it is subtracted from 1, where the cubic and
            // quintic add theirs.
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5f) return 8.0f * t * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return -0.5f * (u * u * u * u - 2.0f);
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = t - 1.0f;
            return u * u * u * u * u + 1.0f;
        }
        case Ease::InOutQuint: {
            if (t < 0.5f) return 16.0f * t * t * t * t * t;
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (u * u * u * u * u + 2.0f);
        }
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case Ease::InExpo:
            // The power is still about 0.001 at t = 0, so the start is returned exactly. OutExpo
            // has the same gap at its end.
            return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
        case Ease::OutExpo:
            return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
        case Ease::InOutExpo: {
            if (t == 0.0f || t == 1.0f) return t;
            if (t < 0.5f) return 0.5f * std::pow(2.0f, 10.0f * (2.0f * t - 1.0f));
            return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (2.0f * t - 1.0f)));
        }
        case Ease::InCirc:
            // The clamp above keeps the root's argument from going negative, which would give NaN.
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t));
            const float u = 2.0f * t - 2.0f;
            return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
        }
        case Ease::InBack:
            // Dips below the start first: t = 0.5 gives 0.25 * (1.351 - 1.702), about -0.088.
            // OutBack mirrors this and passes 1.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case Ease::InOutBack: {
            const float u = 2.0f * t;
            if (u < 1.0f) return 0.5f * (u * u * ((kBackInOut + 1.0f) * u - kBackInOut));
            const float v = u - 2.0f;
            return 0.5f * (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f);
        }
        case Ease::InElastic:
            // The envelope never reaches zero, so both ends are returned exactly.
            if (t == 0.0f || t == 1.0f) return t;
            return -ElasticWave(t - 1.0f, kElasticPeriod);
        case Ease::OutElastic:
            if (t == 0.0f || t == 1.0f) return t;
            // The in curve turned around: 1 - in(1 - t).
            return 1.0f + std::pow(2.0f, -10.0f * t) *
                              std::sin((t - kElasticPeriod / 4.0f) * 2.0f * kPi / kElasticPeriod);
        case Ease::InOutElastic: {
            if (t == 0.0f || t == 1.0f) return t;
            const float u = 2.0f * t - 1.0f;
            // The halves meet at t = 0.5: as u nears 0 this one tends to -0.5 * -1, and the other
            // starts from 1 - 0.5.
            if (u < 0.0f) return -0.5f * ElasticWave(u, kElasticInOutPeriod);
            return 1.0f + 0.5f * std::pow(2.0f, -10.0f * u) *
                              std::sin((u - kElasticInOutPeriod / 4.0f) * 2.0f * kPi /
                                       kElasticInOutPeriod);
        }
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return 0.5f * InBounce(2.0f * t);
            return 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    }
    // Reached only by a value that is none of the cases above, which then moves linearly.
    return t;
}

std::string_view EaseName(Ease ease) {
    for (const NamedEase& n : kNames)
        if (n.ease == ease) return n.name;
    return "Unknown";
}

// Both sides are folded, so "out-quad", "Out Quad" and "OUT_QUAD" find the same ease. Each call
// folds the table's names again until one matches, so a result used often is better kept than
// looked up every frame.
Ease EaseFromName(std::string_view name) {
    const std::string folded = Folded(name);
    for (const NamedEase& n : kNames)
        if (Folded(n.name) == folded) return n.ease;
    Log::Error("Tween: no ease is called '" + std::string(name) + "'; using " +
               std::string(EaseName(kDefaultEase)));
    return kDefaultEase;
}

}  // namespace engine
