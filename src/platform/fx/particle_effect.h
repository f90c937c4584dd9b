#pragma once
// A particle effect on a node: bursts and streams of small coloured particles that fly
// off, fall with gravity and vanish. Particles live in world space: once emitted they no
// longer follow the node, so moving the node and playing again sets off a burst elsewhere.
//
// The effect system simulates every enabled effect once per frame on the scaled game
// clock. An effect whose object is switched off shows nothing: its particles are cleared,
// it stops, and Play does nothing until the object is on again.
#include <glm/vec3.hpp>

#include <span>
#include <vector>

#include "fx/particle_settings.h"
#include "scene/component.h"
#include "scene/type_registry.h"

namespace engine {

struct Particle {
    /// World position in units.
    glm::vec3 position{0.0f};
    /// World units per second.
    glm::vec3 velocity{0.0f};
    /// Seconds since emission.
    float age = 0.0f;
    /// Diameter in world units.
    float size = 0.0f;
};

class ParticleEffect final : public Component {
  public:
    static const TypeInfo& StaticType();

    const ParticleSettings& Settings() const { return _settings; }
    /// Replaces the settings; values out of range are corrected with an error.
    void SetSettings(const ParticleSettings& settings);

    /// Starts a new cycle: the burst leaves from the node's current position at once.
    /// Particles of an earlier play live on. Nothing happens while the object is off.
    void Play();
    /// Ends emission; particles already out live their lives.
    void Stop();
    /// Removes every particle at once (emission goes on if playing).
    void Clear();
    /// Emitting: a cycle is under way.
    bool IsPlaying() const { return _playing; }
    int AliveCount() const { return static_cast<int>(_particles.size()); }
    /// The living particles, in no particular order.
    std::span<const Particle> Particles() const { return _particles; }

    /// Ages, moves and emits particles for `seconds` of game time. The effect system calls
    /// it; tests may too.
    void Simulate(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Validate();
    void EmitBurst();
    void EmitOne();
    /// Emits the stream's particles due by `cycleTime` seconds into the cycle.
    void StreamUpTo(float cycleTime);

    ParticleSettings _settings;
    std::vector<Particle> _particles;  // capacity kept at maxParticles
    bool _playing = false;
    float _cycleTime = 0.0f;
    double _streamed = 0.0;  // stream particles emitted in this cycle
};

}  // namespace engine
