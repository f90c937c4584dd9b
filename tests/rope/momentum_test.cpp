// Two free bodies joined by a rope in zero gravity: the rope only passes momentum between
// them, however hard it jerks them about.
#include <gtest/gtest.h>

#include "rope_fixture.h"

namespace rope_test {
namespace {

using MomentumTest = RopeTest;

TEST_F(MomentumTest, BodiesJoinedByARopeKeepTheirTotalMomentum) {
    SetGravity({0, 0, 0});
    engine::RopeBlueprint bp;
    bp.restLength = 2.0f;
    bp.damping = 0.0f;  // drag would take momentum out of the system
    engine::RigidBody* a = Ball("A", {-0.9f, 5, 0}, 2.0f, 0.15f, false);
    engine::RigidBody* b = Ball("B", {0.9f, 5, 0}, 0.5f, 0.1f, false);
    // Pinned off the centres, so that the jerks also spin the bodies.
    engine::RopeActor* rope = Rope(Anchor("PinA", {-0.8f, 5.1f, 0}, &a->GetGameObject()),
                                   Anchor("PinB", {0.85f, 4.95f, 0.05f}, &b->GetGameObject()), bp);
    a->SetVelocity({-1.5f, 0.3f, 0.0f});
    b->SetVelocity({2.5f, -0.2f, 0.4f});
    const auto momentum = [&] {
        glm::vec3 p = a->Mass() * a->Velocity() + b->Mass() * b->Velocity();
        const auto v = rope->Velocities();
        for (std::size_t i = 1; i + 1 < v.size(); ++i) p += bp.particleMass * v[i];
        return p;
    };
    // Within 0.1 % of the start at any time in the first second, and drifting no more than
    // 0.1 % per second after that (single-precision positions several metres from the
    // origin round each particle's velocity by about 0.3 mm/s, a fixed noise, not a drift).
    const glm::vec3 start = momentum();
    const float seconds = 3.0f;
    float worst = 0.0f;
    for (int f = 1; f <= static_cast<int>(seconds * 60); ++f) {
        Step();
        const float t = std::max(1.0f, f / 60.0f);
        worst = std::max(worst, glm::length(momentum() - start) / t);
    }
    EXPECT_LT(worst, 0.001f * glm::length(start)) << "largest drift per second, N·s/s";
    // The rope did work: both bodies were jerked and turned.
    EXPECT_GT(glm::length(a->AngularVelocity()), 0.05f);
    EXPECT_GT(glm::distance(b->Velocity(), glm::vec3(2.5f, -0.2f, 0.4f)), 0.5f);
    EXPECT_LT(Stretch(*rope), 0.01f);
}

}  // namespace
}  // namespace rope_test
