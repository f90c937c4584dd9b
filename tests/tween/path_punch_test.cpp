// The shapes behind path and punch tweens, checked on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

#include "tween/catmull_rom.h"
#include "tween/punch.h"

namespace engine {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float tolerance = 1e-4f) {
    EXPECT_LT(glm::length(a - b), tolerance) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                             << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(CatmullRomPath, PassesThroughEveryPointAtAnEvenSpeed) {
    // An arch over a pool, symmetric about its top, so the top is halfway along.
    const std::vector<glm::vec3> points{{0, 0, 0}, {0, 5, 5}, {0, 0, 10}};
    CatmullRomPath path;
    path.Build(points, 10);

    ExpectNear(path.PointAt(0.0f), points[0]);
    ExpectNear(path.PointAt(0.5f), points[1]);
    ExpectNear(path.PointAt(1.0f), points[2]);
    ExpectNear(path.SegmentPoint(0, 1.0f), points[1]);
    // Longer than the chords, as a curve must be.
    EXPECT_GT(path.Length(), 2.0f * glm::length(points[1] - points[0]));

    // Equal steps of distance give nearly equal steps in space, although the curve's own
    // parameter runs faster near the ends than over the top.
    std::vector<float> steps;
    for (int i = 0; i < 40; ++i)
        steps.push_back(glm::length(path.PointAt((i + 1) / 40.0f) - path.PointAt(i / 40.0f)));
    const auto [shortest, longest] = std::minmax_element(steps.begin(), steps.end());
    EXPECT_LT(*longest / *shortest, 1.05f);
    EXPECT_NEAR(path.Length() / 40.0f, steps[20], 0.02f * steps[20]);
}

TEST(CatmullRomPath, MovingTheStartResamples) {
    const std::vector<glm::vec3> points{{0, 0, 0}, {10, 0, 0}};
    CatmullRomPath path;
    path.Build(points, 4);
    EXPECT_NEAR(path.Length(), 10.0f, 1e-4f);
    path.MoveStart({4, 0, 0});
    EXPECT_NEAR(path.Length(), 6.0f, 1e-4f);
    ExpectNear(path.PointAt(0.5f), {7, 0, 0});
}

TEST(PunchWave, SwingsOutAndBackSmallerEachTimeAndSettles) {
    // Ten swings out with linear swings: the keyframes fall every 1/20 of the time.
    EXPECT_EQ(PunchWave(0.0f, 10, 1.0f, Ease::Linear), 0.0f);
    EXPECT_NEAR(PunchWave(1.0f / 20, 10, 1.0f, Ease::Linear), 1.0f, 1e-5f);
    EXPECT_NEAR(PunchWave(2.0f / 20, 10, 1.0f, Ease::Linear), -(1.0f - 1.0f / 19), 1e-5f);
    EXPECT_NEAR(PunchWave(19.0f / 20, 10, 1.0f, Ease::Linear), 1.0f / 19, 1e-5f);
    EXPECT_NEAR(PunchWave(1.0f, 10, 1.0f, Ease::Linear), 0.0f, 1e-6f);

    // Elasticity scales the backward swings only: 0 never goes past the start.
    EXPECT_NEAR(PunchWave(2.0f / 20, 10, 0.5f, Ease::Linear), -0.5f * (1.0f - 1.0f / 19), 1e-5f);
    for (int i = 0; i <= 200; ++i)
        EXPECT_GE(PunchWave(i / 200.0f, 10, 0.0f, Ease::OutQuad), -1e-6f) << i;
}

}  // namespace
}  // namespace engine
