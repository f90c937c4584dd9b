#pragma once
// Internal: which collider pairs touch, step by step, and the begin / stay / end notices
// that follow from comparing one step with the one before.
#include <cstdint>
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "physics/collision.h"
#include "scene/object.h"

namespace engine {
class World;
}

namespace engine::detail {

/// One touching collider pair of a step. `a` has the lower serial number.
struct TouchingPair {
    std::uint64_t key = 0;
    ObjectId a, b;
    ObjectId bodyA, bodyB;  // owning bodies; not set for static colliders
    bool trigger = false;
    std::uint32_t firstPoint = 0;
    std::uint32_t pointCount = 0;
    glm::vec3 velocityA{0.0f}, velocityB{0.0f};
};

class ContactTracker {
  public:
    /// Starts this step's list.
    void Begin();
    /// One touch between colliders `a` and `b`. `normal` points from b toward a. A sweep
    /// that passed through a collider adds a touch as well. Touches of one pair in a row (the
    /// points of one contact manifold) are kept as one run.
    void Add(ObjectId a, ObjectId b, ObjectId bodyA, ObjectId bodyB, bool trigger,
             const glm::vec3& point, const glm::vec3& normal, float separation,
             const glm::vec3& velocityA, const glm::vec3& velocityB);
    /// One more touch of the pair that the last Add named, as Add with the same colliders,
    /// bodies and velocities would take it.
    void AddToLast(const glm::vec3& point, const glm::vec3& normal, float separation) {
        _raw.push_back({point, _lastInOrder ? normal : -normal, separation});
        ++_touches.back().count;
    }
    /// Sorts and merges this step's touches into pairs.
    void End();
    /// Sends begin and stay notices for this step's pairs and end notices for last step's
    /// pairs that are gone, then keeps this step's pairs for the next comparison.
    void Deliver(World& world);

    const std::vector<TouchingPair>& Pairs() const { return _pairs; }
    const std::vector<ContactPoint>& Points() const { return _points; }

  private:
    /// A run of touches of one pair that came one after another: its points are
    /// `_raw[first, first + count)`, with normals already turned toward `pair.a`.
    struct Touch {
        std::uint64_t key;
        TouchingPair pair;
        std::uint32_t first;
        std::uint32_t count;
    };
    enum class Phase { Enter, Stay, Exit };
    void Notify(World& world, const TouchingPair& pair, Phase phase);

    std::vector<Touch> _touches;
    std::vector<ContactPoint> _raw;
    bool _lastInOrder = true;  // whether the last Add's `a` came first
    std::vector<std::pair<std::uint64_t, std::uint32_t>> _order;  // (key, touch), sorted
    std::vector<std::uint64_t> _lastKeys;  // the keys of the touches `_order` sorted
    std::vector<TouchingPair> _pairs;
    std::vector<TouchingPair> _previous;
    std::vector<ContactPoint> _points;
    std::vector<ContactPoint> _flipped;
    bool _delivering = false;
};

}  // namespace engine::detail
