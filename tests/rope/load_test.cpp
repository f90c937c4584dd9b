// A light rope holding a body a thousand times as heavy as one of its particles barely
// stretches: under the jolt of taking the load and when it has come to rest.
#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
}  // namespace rope_test
