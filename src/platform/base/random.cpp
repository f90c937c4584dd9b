#include "base/random.h"

#include <random>

namespace engine::Random {
namespace {
// A fixed engine with our own mapping to ranges: the standard distributions differ between
// library versions, which would make seeded runs differ between machines.
std::mt19937& Engine() {
    static std::mt19937 engine(0x48656172u);
    return engine;
}
std::mt19937& Effects() {
    static std::mt19937 engine(0x46656c74u);
    return engine;
}
}  // namespace

void Seed(std::uint64_t seed) {
    std::seed_seq seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    Engine().seed(seq);
    std::seed_seq effects{static_cast<std::uint32_t>(seed) ^ 0x46656c74u,
                          static_cast<std::uint32_t>(seed >> 32)};
    Effects().seed(effects);
}

float EffectValue() {
    return static_cast<float>(Effects()() >> 8) / 16777215.0f;
}

float EffectRange(float min, float max) {
    return min + (max - min) * EffectValue();
}

std::uint32_t Bits() {
    return Engine()();
}

float Value() {
    // 24 bits over 2^24 - 1 steps reaches both 0 and 1 exactly.
    return static_cast<float>(Bits() >> 8) / 16777215.0f;
}

float Range(float min, float max) {
    return min + (max - min) * Value();
}

int Range(int min, int max) {
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Multiply-shift keeps the bias below 2^-32 for any span that fits an int.
    const std::uint64_t r = (static_cast<std::uint64_t>(Bits()) * span) >> 32;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r));
}
}  // namespace engine::Random
