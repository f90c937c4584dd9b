#include "tween/punch.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Swing i of 2 * vibrato ends at this offset: forward swings land on the odd ones, the
// amplitude falls evenly from the full punch to nothing.
float Keyframe(int i, int vibrato, float elasticity) {
    const int last = 2 * vibrato;
    if (i <= 0 || i >= last) return 0.0f;
    const float size = 1.0f - static_cast<float>(i - 1) / static_cast<float>(last - 1);
    return i % 2 == 1 ? size : -elasticity * size;
}

}  // namespace

float PunchWave(float t, int vibrato, float elasticity, Ease ease) {
    vibrato = std::max(1, vibrato);
    elasticity = std::isnan(elasticity) ? 1.0f : std::clamp(elasticity, 0.0f, 1.0f);
    t = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    const int swings = 2 * vibrato;
    const float position = t * static_cast<float>(swings);
    const int swing = std::min(static_cast<int>(position), swings - 1);
    const float a = Keyframe(swing, vibrato, elasticity);
    const float b = Keyframe(swing + 1, vibrato, elasticity);
    return a + (b - a) * EvaluateEase(ease, position - static_cast<float>(swing));
}

}  // namespace engine
