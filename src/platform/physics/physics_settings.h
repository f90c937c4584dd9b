#pragma once
// What a physics world is built from. Every value has a default that suits the game.
#include <glm/vec3.hpp>

#include "physics/layers.h"
#include "physics/physics_types.h"

namespace engine {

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
