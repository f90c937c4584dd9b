// The closest approach of a rope segment to a box: where it is, and the same to the bit
// whether worked out in one go or from the ends already turned into the box's axes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "rope/rope_shapes.h"

namespace {

using engine::detail::RopeShape;
using engine::detail::SegmentContact;

// A box 2 x 1 x 2 m centred at (10, 1, -5), turned a quarter of a right angle about y.
RopeShape TurnedBox() {
    RopeShape s;
    s.kind = engine::detail::ShapeKind::Box;
    s.centre = s.centreAtEnd = {10.0f, 1.0f, -5.0f};
    s.rotation = s.rotationAtEnd = glm::angleAxis(glm::radians(22.5f), glm::vec3(0, 1, 0));
    s.halfExtents = {1.0f, 0.5f, 1.0f};
    return s;
}

TEST(BoxApproach, SegmentsAndPointsAboutABox) {
    const RopeShape box = TurnedBox();
    const auto world = [&box](float x, float y, float z) {
        return box.centre + box.rotation * glm::vec3(x, y, z);
    };
    struct Case {
        const char* name;
        glm::vec3 a, b;
        float distance;
        glm::vec3 normalInBox;
        bool oneClosest;         // else along a stretch of equally close points
        glm::vec3 surfaceInBox;  // when there is one
    };
    const Case cases[] = {
        {"point above the top",
         world(0.2f, 0.8f, 0.1f),
         world(0.2f, 0.8f, 0.1f),
         0.3f,
         {0, 1, 0},
         true,
         {0.2f, 0.5f, 0.1f}},
        {"lying along the top",
         world(-0.5f, 0.6f, 0.3f),
         world(0.5f, 0.6f, 0.3f),
         0.1f,
         {0, 1, 0},
         false,
         {}},
        {"past an edge",
         world(1.5f, 1.0f, -2.0f),
         world(1.5f, 1.0f, 2.0f),
         std::sqrt(0.5f),
         {std::sqrt(0.5f), std::sqrt(0.5f), 0},
         false,
         {}},
        {"point inside near a side",
         world(0.9f, 0.0f, 0.0f),
         world(0.9f, 0.0f, 0.0f),
         -0.1f,
         {1, 0, 0},
         true,
         {1.0f, 0.0f, 0.0f}},
        {"through the middle",
         world(-3.0f, 0.1f, 0.0f),
         world(3.0f, 0.1f, 0.0f),
         -0.4f,
         {0, 1, 0},
         false,
         {}},
    };
    for (const Case& c : cases) {
        const SegmentContact got = engine::detail::ClosestToShape(c.a, c.b, box);
        EXPECT_NEAR(got.distance, c.distance, 1e-4f) << c.name;
        const glm::vec3 normal = box.rotation * c.normalInBox;
        EXPECT_GT(glm::dot(got.normal, normal), 0.9999f) << c.name;
        if (c.oneClosest) {
            const glm::vec3 expected = world(c.surfaceInBox.x, c.surfaceInBox.y, c.surfaceInBox.z);
            EXPECT_LT(glm::distance(got.surface, expected), 1e-4f) << c.name;
        }
        // On the box's surface: within it, on a face.
        const glm::vec3 local = glm::conjugate(box.rotation) * (got.surface - box.centre);
        const glm::vec3 off = glm::abs(local) - box.halfExtents;
        EXPECT_LT(std::max({off.x, off.y, off.z}), 1e-4f) << c.name;
        EXPECT_GT(std::max({off.x, off.y, off.z}), -1e-4f) << c.name;
        // The point along the segment that the answer is about lies off the surface by it.
        const glm::vec3 at = c.a + (c.b - c.a) * got.t;
        EXPECT_NEAR(glm::dot(at - got.surface, got.normal), got.distance, 1e-4f) << c.name;
    }
}

TEST(BoxApproach, WorkedOutInTheBoxsAxesItIsTheSameToTheBit) {
    const RopeShape box = TurnedBox();
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-2.5f, 2.5f);
    for (int i = 0; i < 2000; ++i) {
        const glm::vec3 a = box.centre + glm::vec3(u(rng), u(rng), u(rng));
        // Points, segments along an axis of the box, and any others.
        glm::vec3 b = a;
        if (i % 3 == 1) b = a + box.rotation * glm::vec3(0, 0, u(rng));
        if (i % 3 == 2) b = box.centre + glm::vec3(u(rng), u(rng), u(rng));
        const SegmentContact once = engine::detail::ClosestToShape(a, b, box);
        const glm::vec3 pa = engine::detail::IntoBox(box, a), pb = engine::detail::IntoBox(box, b);
        const SegmentContact inAxes =
            engine::detail::FromBox(engine::detail::ClosestInBox(pa, pb, box.halfExtents), box);
        ASSERT_EQ(std::memcmp(&once, &inAxes, sizeof once), 0) << "case " << i;
    }
}

}  // namespace
