#pragma once
// What a rope is built from: its length and resolution, its cross-section and mass, and how
// it moves. Authored on the rope actor as one field; every value has a default that suits
// the game's ropes.
#include <cstdint>

namespace engine {

template <class Owner>
class FieldTable;

struct RopeBlueprint {
    /// Length of the rope as built, in units (m).
    float restLength = 2.0f;
    /// Particles per unit of length (1/m); the rest spacing is its inverse.
    float resolution = 10.0f;
    /// Radius of the rope's cross-section, in m: its thickness for collisions and drawing.
    float radius = 0.025f;
    /// Mass of each particle, in kg.
    float particleMass = 0.02f;
    /// Give of the rope under tension, in m/N per segment (0: as inextensible as the solver
    /// makes it).
    float stretchCompliance = 0.0f;
    /// Decay rate of the particles' speed, per second (0: none).
    float damping = 0.3f;
    /// Friction against colliders (0: none; 1: a sliding contact stops within its push).
    float friction = 0.3f;
    /// Fastest change of the rest length, in m/s: a length asked for at once is reached at
    /// this speed, so that the rope never jumps.
    float maxLengthSpeed = 12.0f;
    /// Shortest and longest rest length a length change may ask for, in m.
    float minLength = 0.1f;
    float maxLength = 30.0f;
    /// Physics layers whose colliders the rope meets (bit n for layer n).
    std::uint32_t collisionLayers = 0xffffffffu;
    /// Rope-collider phases the rope passes through (bit n for phase n). By default phase 1,
    /// which the game gives ragdoll limbs: a rope that drags a character does not snag on
    /// its arms and legs.
    std::uint32_t passPhases = 1u << 1;

    /// Rest distance between neighbouring particles, in m.
    float Spacing() const { return 1.0f / resolution; }
    /// Values out of range are put back to their defaults with an error logged; answers
    /// whether everything was valid. `context` names the rope in the message.
    bool Validate(const char* context);

    static void Describe(FieldTable<RopeBlueprint>& t);
};

}  // namespace engine
