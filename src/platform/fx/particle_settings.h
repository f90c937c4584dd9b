#pragma once
// How a particle effect looks and moves; authored with the effect. Each play runs a cycle
// of `duration` seconds: a burst of `burstCount` particles at its start, then a stream of
// `rate` particles per second until it ends; a looping effect starts the next cycle at once.
#include <glm/vec4.hpp>

#include "scene/fields.h"

namespace engine {

struct ParticleSettings {
    /// Red, green, blue and alpha in 0..1.
    glm::vec4 color{1.0f};
    /// Diameter of a particle in world units.
    float startSize = 0.2f;
    /// Speed at emission, in world units per second.
    float speed = 2.0f;
    /// Half angle in degrees of the cone around the node's +y that particles leave along;
    /// 180 sends them every way.
    float spread = 180.0f;
    /// Radius in world units of the ball around the node that particles start in.
    float radius = 0.0f;
    /// Seconds a particle lives.
    float lifetime = 1.0f;
    /// Share of the world's gravity (0, -9.81, 0) pulling on the particles; 0: none.
    float gravity = 0.0f;
    /// Particles emitted at the start of each cycle.
    int burstCount = 10;
    /// Particles emitted per second during a cycle.
    float rate = 0.0f;
    /// Length of a cycle in seconds; 0 or less: a burst alone.
    float duration = 1.0f;
    /// Starts the next cycle when one ends, until stopped.
    bool loop = false;
    /// Most particles alive at once; more are not emitted.
    int maxParticles = 200;
    /// Plays whenever the effect's object becomes active.
    bool playOnEnable = false;

    static void Describe(FieldTable<ParticleSettings>& t);
};

}  // namespace engine
