// Culling and batching of the gathered meshes, checked without graphics: what a pass keeps
// (by whole boxes, never centres), and how meshes are laid out in instanced runs.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "render/mesh_batch.h"
#include "render/scene_gather.h"
#include "render/view_cull.h"

namespace render_test {
namespace {

using engine::PrimitiveShape;

engine::MeshDraw Draw(PrimitiveShape shape, glm::vec3 at, float depth, bool mirrored = false) {
    engine::MeshDraw d;
    d.shape = shape;
    d.model = glm::translate(glm::mat4(1.0f), at);
    d.box = engine::ShapeBox(d.model, 0.0f);
    d.depth = depth;
    d.extent = 1.0f;
    d.mirrored = mirrored;
    return d;
}

TEST(ViewCullTest, ShapeBoxesCoverTurnedScaledAndStretchedShapes) {
    // A unit box turned 45 degrees about y reaches sqrt(2)/2 along x and z.
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::radians(45.0f), glm::vec3(0, 1, 0));
    const engine::WorldBox a = engine::ShapeBox(turned, 0.0f);
    EXPECT_NEAR(a.half.x, 0.7071f, 1e-4f);
    EXPECT_NEAR(a.half.y, 0.5f, 1e-4f);
    // A capsule of diameter 2 whose caps moved 1.5 mesh units apart: 2 * (0.5 + 1.5) tall.
    const glm::mat4 capsule =
        glm::scale(glm::translate(glm::mat4(1.0f), {3, 4, 5}), glm::vec3(2.0f));
    const engine::WorldBox b = engine::ShapeBox(capsule, 1.5f);
    EXPECT_EQ(b.center, glm::vec3(3, 4, 5));
    EXPECT_NEAR(b.half.y, 4.0f, 1e-4f);
    EXPECT_NEAR(b.half.x, 1.0f, 1e-4f);
}

TEST(ViewCullTest, TheViewKeepsWhatShowsEvenInPartAndDropsTheRest) {
    // Looking along +z from the origin, 90 degrees wide, out to 100 units.
    const glm::mat4 proj = glm::perspective(glm::radians(90.0f), 1.0f, 0.3f, 100.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 5, 0), glm::vec3(0, 5, 1), glm::vec3(0, 1, 0));
    engine::ViewVolume v = engine::ViewVolume::FromViewProjection(proj * view);
    v.LimitDistance({0, 5, 0}, 60.0f);
    struct Case {
        const char* what;
        glm::vec3 center, half;
        bool kept;
    } cases[] = {
        {"ahead", {0, 5, 10}, {1, 1, 1}, true},
        {"behind", {0, 5, -10}, {1, 1, 1}, false},
        {"centre outside, edge inside the left side", {-12.5f, 5, 10}, {3, 1, 1}, true},
        {"wholly left of the view", {-15, 5, 10}, {3, 1, 1}, false},
        {"beyond the far plane", {0, 5, 110}, {1, 1, 1}, false},
        {"beyond the haze, below the eye", {0, 0, 70}, {2, 2, 2}, false},
        {"beyond the haze, its top above the eye: shows against the sky",
         {0, 4, 70},
         {2, 2, 2},
         true},
        {"reaching back into the haze", {0, 0, 70}, {2, 2, 11}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(v.Touches({c.center, c.half}), c.kept) << c.what;
}

TEST(ViewCullTest, CastersStayWhereTheirShadowMayFallInTheView) {
    // Looking along +z from 5 units up, 90 degrees wide; the sun shines down and toward +x
    // at 45 degrees; the ground in view lies at height 0.
    const glm::mat4 proj = glm::perspective(glm::radians(90.0f), 1.0f, 0.3f, 100.0f);
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 5, 0), glm::vec3(0, 5, 1), glm::vec3(0, 1, 0));
    engine::ViewVolume v = engine::ViewVolume::FromViewProjection(proj * view);
    v.LimitDistance({0, 5, 0}, 60.0f);
    const glm::vec3 sun(1, -1, 0);
    struct Case {
        const char* what;
        glm::vec3 at;
        glm::vec3 sun;
        bool kept;
    } cases[] = {
        {"in view", {0, 1, 10}, sun, true},
        // 20 units up, left of the view: its shadow lands 20 units toward +x, in view.
        {"left of the view, its shadow falls into it", {-25, 20, 10}, sun, true},
        {"right of the view, its shadow falls away from it", {25, 20, 10}, sun, false},
        {"behind the camera, its shadow falls behind too", {0, 3, -10}, sun, false},
        {"behind the camera, the sun shining forward", {0, 10, -4}, {0, -1, 1}, true},
        {"sun at the horizon: its shadow may reach anywhere", {25, 20, 10}, {1, 0, 0}, true},
    };
    std::vector<engine::MeshDraw> draws;
    for (const Case& c : cases) draws.push_back(Draw(PrimitiveShape::Box, c.at, 0.0f));
    for (std::uint32_t i = 0; i < draws.size(); ++i) {
        std::vector<std::uint32_t> kept = {i};
        engine::KeepShadowsInView(draws, v, cases[i].sun, 0.0f, kept);
        EXPECT_EQ(kept.size() == 1, cases[i].kept) << cases[i].what;
    }
    // A box's own place in view is its sweep's start: it stays with no sweep at all.
    EXPECT_TRUE(v.TouchesSwept({{0, 5, 10}, {1, 1, 1}}, glm::vec3(0.0f)));
}

TEST(MeshBatchTest, OpaqueMeshesComeNearestFirstInOneRunPerShapeDetailAndWinding) {
    const std::vector<engine::MeshDraw> draws = {
        Draw(PrimitiveShape::Box, {0, 0, 9}, 9.0f),
        Draw(PrimitiveShape::Sphere, {0, 0, 2}, 2.0f),
        Draw(PrimitiveShape::Box, {0, 0, 1}, 1.0f),
        Draw(PrimitiveShape::Box, {0, 0, 5}, 5.0f, true),
        Draw(PrimitiveShape::Box, {0, 0, 4}, 4.0f),
    };
    engine::MeshBatch batch;
    const engine::RunRange r = batch.Add(
        draws, {0, 1, 2, 3, 4}, engine::BatchOrder::NearFirstGrouped, engine::DetailRule{});
    ASSERT_EQ(r.end - r.begin, 3u);
    const auto& runs = batch.Runs();
    // Boxes (nearest at 1), the sphere (at 2), the mirrored box (at 5).
    EXPECT_EQ(runs[0].shape, PrimitiveShape::Box);
    EXPECT_FALSE(runs[0].mirrored);
    EXPECT_EQ(runs[0].count, 3u);
    EXPECT_EQ(runs[1].shape, PrimitiveShape::Sphere);
    EXPECT_TRUE(runs[2].mirrored);
    // Within the run of boxes, near to far; each instance carries its own matrix.
    const auto& in = batch.Instances();
    ASSERT_EQ(in.size(), 5u);
    EXPECT_FLOAT_EQ(in[runs[0].first].rows[2].w, 1.0f);
    EXPECT_FLOAT_EQ(in[runs[0].first + 1].rows[2].w, 4.0f);
    EXPECT_FLOAT_EQ(in[runs[0].first + 2].rows[2].w, 9.0f);
    // A second pass's runs follow in the same batch.
    const engine::RunRange s =
        batch.Add(draws, {2}, engine::BatchOrder::NearFirstGrouped, engine::DetailRule{});
    EXPECT_EQ(s.begin, r.end);
    EXPECT_EQ(batch.Runs()[s.begin].first, 5u);
}

TEST(MeshBatchTest, SeeThroughMeshesKeepTheirOrderAndOnlyNeighboursShareARun) {
    const std::vector<engine::MeshDraw> draws = {
        Draw(PrimitiveShape::Box, {0, 0, 9}, 9.0f),
        Draw(PrimitiveShape::Box, {0, 0, 8}, 8.0f),
        Draw(PrimitiveShape::Sphere, {0, 0, 7}, 7.0f),
        Draw(PrimitiveShape::Box, {0, 0, 6}, 6.0f),
    };
    engine::MeshBatch batch;
    batch.Add(draws, {0, 1, 2, 3}, engine::BatchOrder::KeepOrder, engine::DetailRule{});
    ASSERT_EQ(batch.Runs().size(), 3u);
    EXPECT_EQ(batch.Runs()[0].count, 2u);
    EXPECT_EQ(batch.Runs()[2].shape, PrimitiveShape::Box);
    EXPECT_FLOAT_EQ(batch.Instances()[3].rows[2].w, 6.0f);
}

TEST(MeshBatchTest, InstancesCarryTheModelRowsColourAndMaterial) {
    engine::MeshDraw d = Draw(PrimitiveShape::Sphere, {0, 0, 0}, 1.0f);
    d.model = glm::scale(glm::mat4(1.0f), {2, 4, 1});
    d.color = {0.1f, 0.2f, 0.3f, 1.0f};
    d.stretch = 0.5f;
    d.emission = 0.25f;
    d.gloss = 0.75f;
    const engine::MeshInstance i = engine::MakeInstance(d);
    EXPECT_FLOAT_EQ(i.rows[0].x, 2.0f);
    EXPECT_FLOAT_EQ(i.rows[1].y, 4.0f);
    EXPECT_EQ(i.color, d.color);
    EXPECT_EQ(i.material, glm::vec3(0.5f, 0.25f, 0.75f));
}

}  // namespace
}  // namespace render_test
