#pragma once
// The engine's one shared random generator. Every random draw of the game goes through it,
// so a run seeded with the host's --seed option is repeatable.
#include <cstdint>

namespace engine::Random {
/// Restarts the shared sequence.
void Seed(std::uint64_t seed);
/// A float in [min, max], both ends included. Swapped bounds are accepted.
float Range(float min, float max);
/// An int in [min, max): the upper bound is excluded; returns min when max <= min.
int Range(int min, int max);
/// A float in [0, 1], both ends included.
float Value();
/// Raw 32 random bits.
std::uint32_t Bits();
}  // namespace engine::Random
