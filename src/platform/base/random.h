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
/// A float in [0, 1] from a second sequence for what is only shown (particles): Seed
/// restarts it with the shared one, yet drawing from it never moves the shared one on, so
/// an effect added to the game changes no mood, gate or layout drawn after it.
float EffectValue();
/// A float in [min, max] from the effects' sequence.
float EffectRange(float min, float max);
}  // namespace engine::Random
