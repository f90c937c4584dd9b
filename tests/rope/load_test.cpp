// A light rope holding a body a thousand times as heavy as one of its particles barely
// stretches: under the jolt of taking the load and when it has come to rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "rope_fixture.h"

namespace rope_test {
namespace {

struct LoadCase {
    const char* name;
    /// Where the body is let go, from the top anchor, in rope lengths: nearer than one
    /// length it falls until the rope catches it.
    glm::vec3 start;
    int frames;
};

class LoadTest : public RopeTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadTest, HeavyBodyStretchesTheRopeBarely) {
    const LoadCase& k = GetParam();
    engine::RopeBlueprint bp;
    bp.restLength = 2.0f;
    bp.resolution = 20.0f;
    const float mass = 1000.0f * bp.particleMass;
    const glm::vec3 top(0, 10, 0);
    const glm::vec3 start = top + k.start * bp.restLength;
    engine::RigidBody* body = Ball("Load", start, mass, 0.1f);
    body->SetDamping(0.5f);
    engine::RopeActor* rope =
        Rope(Anchor("Top", top), Anchor("Pin", start, &body->GetGameObject()), bp);

    float peak = 0.0f;
    for (int f = 0; f < k.frames; ++f) {
        Step();
        peak = std::max(peak, Stretch(*rope));
    }
    EXPECT_LT(peak, 0.01f);
    EXPECT_LT(Stretch(*rope), 0.001f);
    EXPECT_GT(Stretch(*rope), -0.001f);
    // The body is where the rope holds it.
    EXPECT_NEAR(glm::distance(body->GetNode().Position(), top), bp.restLength,
                0.001f * bp.restLength);
}

INSTANTIATE_TEST_SUITE_P(Ropes, LoadTest,
                         ::testing::Values(LoadCase{"TakenUpFromRest", {0, -1, 0}, 240},
                                           LoadCase{"CaughtAfterAFall", {0, -0.9f, 0}, 300},
                                           LoadCase{"SwungFromTheSide", {1, 0, 0}, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

// The direct solve keeps its numbers in range on a rope of hundreds of particles, and on
// one of very light particles under a load a thousand times as heavy: it holds the load
// as well as a short one.
struct ScaleCase {
    const char* name;
    float restLength;
    float resolution;
    float particleMass;
};

class LoadScaleTest : public RopeTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(LoadScaleTest, SwungLoadStretchesTheRopeBarely) {
    const ScaleCase& k = GetParam();
    engine::RopeBlueprint bp;
    bp.restLength = k.restLength;
    bp.maxLength = std::max(bp.maxLength, k.restLength);
    bp.resolution = k.resolution;
    bp.particleMass = k.particleMass;
    const glm::vec3 top(0, 60, 0), start = top + glm::vec3(bp.restLength, 0, 0);
    engine::RigidBody* body = Ball("Load", start, 1000.0f * bp.particleMass, 0.1f);
    engine::RopeActor* rope =
        Rope(Anchor("Top", top), Anchor("Pin", start, &body->GetGameObject()), bp);

    float peak = 0.0f;
    for (int f = 0; f < 300; ++f) {
        Step();
        const float stretch = Stretch(*rope);
        ASSERT_TRUE(std::isfinite(stretch)) << "frame " << f;
        peak = std::max(peak, stretch);
    }
    EXPECT_LT(peak, 0.01f);
    EXPECT_NEAR(glm::distance(body->GetNode().Position(), top), bp.restLength,
                0.01f * bp.restLength);
}

INSTANTIATE_TEST_SUITE_P(Ropes, LoadScaleTest,
                         ::testing::Values(ScaleCase{"HundredsOfParticles", 40.0f, 10.0f, 0.02f},
                                           ScaleCase{"VeryLightParticles", 4.0f, 10.0f, 1e-4f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rope_test
