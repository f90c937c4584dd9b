/*
 * Clamps a value to its input range first, so the resulting fraction cannot leave 0..1 for an
 * ordinary, non-empty range.
 */
#include "sdk/math_helpers.h"

namespace LumetraSDK {
namespace {
// The first test wins when low lies above high.
float Clamp(float value, float low, float high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}
}  // namespace

float MathHelpers::NormalizeValue(float value, float min, float max) {
    return (Clamp(value, min, max) - min) / (max - min);
}

float MathHelpers::RescaleValue(float value, float minInput, float maxInput, float minOutput,
                                float maxOutput) {
    const float t = (Clamp(value, minInput, maxInput) - minInput) / (maxInput - minInput);
    // With 2.5 in 0..10 mapped onto 100..0, t is 0.25 and the result is -100 * 0.25 + 100 = 75.
    return (maxOutput - minOutput) * t + minOutput;
}

}  // namespace LumetraSDK
