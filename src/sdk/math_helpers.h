#pragma once
// Clamped normalizing and rescaling of values, and random picks from arrays. Every draw
// goes through the engine's shared generator.
#include <optional>
#include <utility>
#include <vector>

#include "base/log.h"
#include "base/random.h"

namespace LumetraSDK {

class MathHelpers {
  public:
    MathHelpers() = delete;

    /// Where the value, clamped to [min, max], lies between min (0) and max (1).
    static float NormalizeValue(float value, float min, float max);
    /// Maps the value, clamped to the input range, onto the output range (which may run
    /// backwards).
    static float RescaleValue(float value, float minInput, float maxInput, float minOutput,
                              float maxOutput);

    /// `amount` elements drawn at random: distinct ones while amount is below the array's
    /// length; beyond it, each run of length() results holds every element once, each run
    /// in a fresh order. None, with an error logged, for an empty array or a negative amount.
    template <class T>
    static std::optional<std::vector<T>> GetRandomElementsFromArray(const std::vector<T>& fromArray,
                                                                    int amount);
    /// Shuffles in place: every position in turn swaps with one drawn from the whole array.
    template <class T>
    static void ShuffleArray(std::vector<T>& targetArray);
};

template <class T>
void MathHelpers::ShuffleArray(std::vector<T>& targetArray) {
    const int n = static_cast<int>(targetArray.size());
    for (int i = 0; i < n; ++i) {
        const int j = engine::Random::Range(0, n);
        if (j != i) std::swap(targetArray[i], targetArray[j]);
    }
}

template <class T>
std::optional<std::vector<T>> MathHelpers::GetRandomElementsFromArray(
    const std::vector<T>& fromArray, int amount) {
    if (fromArray.empty()) {
        engine::Log::Error("GetRandomElementsFromArray: fromArray should not be null or empty!");
        return std::nullopt;
    }
    if (amount < 0) {
        engine::Log::Error("GetRandomElementsFromArray: amount should not be negative!");
        return std::nullopt;
    }
    const int n = static_cast<int>(fromArray.size());
    std::vector<int> index(n);
    for (int i = 0; i < n; ++i) index[i] = i;
    ShuffleArray(index);
    std::vector<T> result;
    result.reserve(amount);
    if (amount < n) {
        for (int i = 0; i < amount; ++i) result.push_back(fromArray[index[i]]);
        return result;
    }
    int at = 0;
    for (int j = 0; j < amount; ++j) {
        if (at >= n) {
            ShuffleArray(index);
            at = 0;
        }
        result.push_back(fromArray[index[at++]]);
    }
    return result;
}

}  // namespace LumetraSDK
