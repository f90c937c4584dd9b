#pragma once
// The enabled particle effects, which the effect system simulates each frame. Effects join
// when enabled and leave when disabled; simulating runs no game code, so the list never
// changes during a pass.
namespace engine {
class ParticleEffect;
}

namespace engine::detail {
void AddEffect(ParticleEffect& effect);
void RemoveEffect(ParticleEffect& effect);
/// Simulates every listed effect of the current world for `seconds`.
void SimulateEffects(float seconds);
}  // namespace engine::detail
