#pragma once
// Internal: a dynamic body as the rope solver sees it within one fixed step.
//
// The rigid-body step has already moved the body to the end of the step. Its proxy starts
// where the body was at the start of the step (moved back along its velocities) and moves
// on with them through the rope's substeps, so that the rope meets the body where it was at
// each substep instead of one step ahead. Corrections from the ropes are position impulses
// through the body's inverse mass and inertia at the point they act on. At the end the body
// gets the sum of them as an impulse and is put where its proxy ended.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {
class RigidBody;
}

namespace engine::detail {

struct BodyProxy {
    RigidBody* body = nullptr;
    /// Centre of mass after the rigid-body step, in m.
    glm::vec3 centreAtEnd{0.0f};
    /// Centre of mass during the substeps, and the turn since the end pose.
    glm::vec3 centre{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    /// m/s and rad/s.
    glm::vec3 velocity{0.0f};
    glm::vec3 angularVelocity{0.0f};
    float inverseMass = 0.0f;
    glm::mat3 inverseInertia{0.0f};
    /// Gathered from the ropes, in N·s and N·m·s.
    glm::vec3 impulse{0.0f};
    glm::vec3 angularImpulse{0.0f};

    /// Where a point that lies at `pointAtEnd` in the end pose is now.
    [[gnu::always_inline]] glm::vec3 PointNow(const glm::vec3& pointAtEnd) const {
        return centre + turn * (pointAtEnd - centreAtEnd);
    }
    /// Inverse mass seen by a push along unit `direction` at world point `point`.
    float InverseMassAt(const glm::vec3& point, const glm::vec3& direction) const;
    /// A position impulse `p` (kg·m) at `point` within a substep of `h` seconds.
    void Push(const glm::vec3& point, const glm::vec3& p, float h);
};

/// The proxies of one rope step: one per body, shared by every rope that touches it.
class BodyProxies {
  public:
    void Clear() { _proxies.clear(); }
    /// The proxy of `body`, made on first use; -1 when ropes may not move it.
    int Find(RigidBody& body, float stepSeconds);
    BodyProxy& operator[](int index) { return _proxies[static_cast<std::size_t>(index)]; }
    const BodyProxy& operator[](int index) const {
        return _proxies[static_cast<std::size_t>(index)];
    }
    int Count() const { return static_cast<int>(_proxies.size()); }
    /// Moves every proxy on through one substep of `h` seconds.
    void Predict(float h);
    /// Hands the gathered impulses and the final poses to the bodies.
    void Apply();

  private:
    std::vector<BodyProxy> _proxies;
};

}  // namespace engine::detail
