#pragma once
// Internal: the particles of one rope in contiguous arrays, from the first end to the
// second, and what its solver keeps between and within steps.
//
// Node 0 and the last node are the rope's ends. An end attached to something sits on its
// attachment point and carries no mass of its own (it is moved by what it is attached to);
// a loose end is a particle like the others.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "rope/rope_shapes.h"

namespace engine {
class GameObject;
class Node;
class RigidBody;
}  // namespace engine

namespace engine::detail {

enum class EndMode : unsigned char {
    /// Not attached: a particle.
    Loose,
    /// Follows a node (no body, a kinematic one, or one the ropes may not move).
    Follow,
    /// Pinned to a body that it pulls and that pulls it (through a proxy).
    Body,
};

struct RopeEnd {
    EndMode mode = EndMode::Loose;
    /// Follow: where the end was at the start of the step and where its node is now.
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    /// Body: the attachment point in the body's pose after the rigid-body step, and how far
    /// the end lies from it now (an end that just came to the body closes the gap over
    /// the step instead of jumping).
    glm::vec3 pointAtEnd{0.0f};
    glm::vec3 lag{0.0f};
    glm::vec3 lagLeft{0.0f};  // left at the end of the step
    glm::vec3 offset{0.0f};   // left in this substep
    int proxy = -1;
    /// What the end hangs on: the rope does not collide with it.
    const RigidBody* body = nullptr;
    const GameObject* object = nullptr;
};

/// A rope segment pressed against a shape's surface plane.
struct RopeContact {
    int segment = 0;
    float t = 0.0f;
    int shape = 0;
    glm::vec3 normal{0.0f};
    glm::vec3 surface{0.0f};
    /// How deep the segment already was when the contact was found, m (0: outside).
    float startDepth = 0.0f;
    /// A node's contact (at t = 0 or 1), found along its path: held behind the plane.
    bool atNode = false;
    /// The closest approach as last worked out, and where the segment's ends were then: a
    /// pass that finds them (nearly) there pushes out of its plane instead of working it
    /// out again.
    float nowT = 0.0f;
    glm::vec3 nowNormal{0.0f};
    glm::vec3 nowSurface{0.0f};
    glm::vec3 nowFrom{0.0f}, nowTo{0.0f};
};

/// The chain solver's scratch for node i and segment i (node i to i + 1), side by side so
/// that a pass along the rope reads one run of memory; a node's vectors in lanes of four.
struct alignas(16) ChainRow {
    float sweep;  // the segment's row of the forward sweep
    float rhs;    // its right-hand side, then λ
    float spare[2];
    float side[4];   // the node's sideways step, and its row of the sideways sweep
    float along[4];  // the node's step along the rope
};

/// A segment's unit direction in lanes of four.
struct alignas(16) ChainDirection {
    float x, y, z, spare;
};

/// Length along the particles, m, the box they sweep within a step at their speeds, and
/// the fastest one's speed.
struct RopeSurvey {
    float length = 0.0f;
    glm::vec3 lo{0.0f}, hi{0.0f};
    float fastestSq = 0.0f;  // m²/s²
    float seconds = 0.0f;    // the step it was found for
};

struct RopeState {
    // Per node.
    std::vector<glm::vec3> position;
    std::vector<glm::vec3> previous;  // at the start of the substep
    std::vector<glm::vec3> velocity;
    std::vector<float> inverseMass;
    // Per segment (node i to i + 1).
    std::vector<float> rest;
    // Solver scratch, per node and the segment above it; and per segment, one run each
    // (worked out four at a time): its unit direction, 1 / its length (then its tension over
    // length), its error, and with the segment above it the cosine between them, their
    // coupling in the system and its square (scaled).
    std::vector<ChainRow> chain;
    std::vector<ChainDirection> directions;
    std::vector<float> dirX, dirY, dirZ, tension, error, cosine, coupling, couplingSq;

    RopeEnd ends[2];
    /// The world position of each end's node as last worked out, which node that was, and
    /// the change clock then (see Node::ChangedSince).
    struct EndPoint {
        const Node* node = nullptr;
        std::uint64_t clock = 0;
        glm::vec3 point{0.0f};
    } endPoints[2];
    std::vector<RopeShape> shapes;
    std::vector<RopeContact> contacts;

    /// The segment whose rest length the cursor changes; the other segments keep the rest
    /// spacing. New particles are split off on the side away from `cursorSide`'s end.
    int cursor = 0;
    /// 0: the cursor stays next to the first end's side of its segment, 1: the second's.
    int cursorSide = 1;
    /// Rest length asked for, m, and the change per substep on the way there.
    float targetLength = 0.0f;
    float lengthPerSubstep = 0.0f;
    /// Length granted on top of the rest length, m: a rope found stretched far beyond it
    /// (an end that flew off, a body placed away) pulls in at the blueprint's length speed
    /// instead of snapping back within a step.
    float extraLength = 0.0f;
    float extraAtStart = 0.0f;  // at the start of this step
    float extraNow = 0.0f;      // in this substep
    /// Sum of the rest lengths, m, kept through the substeps of a step.
    float restNow = 0.0f;
    /// What the next step needs to know of the rope as the last one left it (see
    /// rope_step.cpp), found in the last substep's pass; false once the particles have
    /// changed since.
    RopeSurvey survey;
    bool surveyed = false;
    /// Substeps of this step, chosen from what the rope needs (0 before its first step), and
    /// the stretch it would lately have shown with one (a share of its length).
    int substeps = 0;
    /// The rope takes every `every`-th of the system's substeps in this step.
    int every = 1;
    float stretchAtOne = 0.0f;
    /// False once a position or velocity of the last step was no longer a finite number.
    bool finite = true;
    /// Longest rest length that the storage was sized for, m.
    float capacityLength = 0.0f;
    bool built = false;
    float restSum = 0.0f;

    int Count() const { return static_cast<int>(position.size()); }
    int Segments() const { return Count() - 1; }
    /// Sum of the rest lengths, m, as last added up by SumRestLength.
    float RestLength() const { return restSum; }
    /// Adds the rest lengths up afresh: after every change to them.
    void SumRestLength();
    /// Length along the particles, m.
    float Length() const;
    /// Room for `nodes` nodes without growing during a step.
    void Reserve(int nodes);
    /// Sizes the solver's scratch to the nodes there are (within the room reserved).
    void SizeScratch();
};

}  // namespace engine::detail
