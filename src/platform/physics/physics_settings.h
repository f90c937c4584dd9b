#pragma once
// What a physics world is built from. Every value has a default that suits the game.
#include <glm/vec3.hpp>

#include <limits>

#include "physics/layers.h"
#include "physics/physics_types.h"

namespace engine {

/// Where the simulation works: the ball around what the camera looks at and the aim can
/// reach. Kinematic bodies wholly outside it take no part in the step (nothing they touch is
/// worked out) and follow their nodes only a few times a second, so that queries still find
/// them about where they are; one sent by a move stays in, and one that comes back jumps to
/// its node. Moving bodies wholly outside it and behind the eye, where nobody sees them
/// stop, fall asleep until something touches them.
struct AwakeRegion {
    /// Centre and radius of the ball, m; an infinite radius keeps everything awake.
    glm::vec3 centre{0.0f};
    float radius = std::numeric_limits<float>::infinity();
    /// The camera's place and unit view direction.
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
};

struct PhysicsSettings {
    /// Acceleration of every body that uses gravity, in m/s².
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    /// Which layers meet which.
    LayerMatrix layers;
    /// Whether queries see trigger volumes when the query leaves it to the world.
    bool queriesHitTriggers = false;
    /// Constraint solver passes per step; more make joints and stacks stiffer and cost more.
    int solverIterations = 10;
    /// Passes for joints; ragdolls pull apart by centimetres at landing with fewer.
    int jointSolverIterations = 20;
    /// Still bodies may fall asleep (they cost nothing until something wakes them).
    bool allowSleep = true;
    /// Below these speeds (m/s, rad/s) for two seconds a body falls asleep.
    float sleepLinearSpeed = 0.8f;
    float sleepAngularSpeed = 1.0f;
    /// Two colliders closer than this count as touching, in metres.
    float contactOffset = 0.01f;
    /// A kinematic body that moves more than this share of its smallest collider size in
    /// one step is swept along its path, so that it cannot skip a thin collider.
    float sweepShare = 0.5f;
    /// Layers that the pointer's press can land on.
    LayerMask pointerLayers = Layers::kAll;
};

}  // namespace engine
