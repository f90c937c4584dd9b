// The shapes and rope tubes the renderer draws, checked as geometry: no graphics needed.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "render/mesh_renderer.h"
#include "render/primitives.h"
#include "render/tube_builder.h"
#include "scene/world.h"

namespace render_test {
namespace {

using engine::PrimitiveShape;

// Every triangle of every shape faces out: its winding agrees with its vertices' normals,
// and the normals are unit length. A flipped face would be culled away on screen.
TEST(PrimitivesTest, EveryTriangleFacesOutward) {
    for (int s = 0; s < engine::kPrimitiveShapeCount; ++s) {
        SCOPED_TRACE("shape " + std::to_string(s));
        const engine::MeshData m = engine::BuildPrimitive(static_cast<PrimitiveShape>(s), 16);
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        int faces = 0;
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const auto& a = m.vertices.at(m.indices[i]);
            const auto& b = m.vertices.at(m.indices[i + 1]);
            const auto& c = m.vertices.at(m.indices[i + 2]);
            const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(n) < 1e-7f) continue;  // the cone's tip
            ++faces;
            const glm::vec3 average = a.normal + b.normal + c.normal;
            EXPECT_GT(glm::dot(n, average), 0.0f) << "triangle " << i / 3;
        }
        EXPECT_GT(faces, 0);
        for (const auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
}

TEST(PrimitivesTest, ShapesFitTheUnitBox) {
    for (int s = 0; s < engine::kPrimitiveShapeCount; ++s) {
        const engine::MeshData m = engine::BuildPrimitive(static_cast<PrimitiveShape>(s), 24);
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const auto& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f) << s;
        EXPECT_NEAR(hi.z - lo.z, 1.0f, 1e-4f) << s;
        EXPECT_NEAR(hi.y - lo.y,
                    static_cast<PrimitiveShape>(s) == PrimitiveShape::Plane ? 0.0f : 1.0f, 1e-4f)
            << s;
    }
}

// A capsule keeps round caps whatever its height: scaled by its diameter, with its caps
// moved apart so that the whole is exactly as tall as asked.
TEST(MeshRendererTest, CapsuleHeightComesFromStretchingTheCaps) {
    engine::World world;
    auto* r = engine::GameObject::Create("Limb")->AddComponent<engine::MeshRenderer>();
    r->SetShape(PrimitiveShape::Capsule);
    const engine::MeshData m = engine::BuildPrimitive(PrimitiveShape::Capsule, 24);
    struct Case {
        glm::vec3 size;
        float height;
    };
    for (const Case c : {Case{{0.2f, 1.0f, 0.2f}, 1.0f}, Case{{0.5f, 0.5f, 0.5f}, 0.5f},
                         Case{{0.4f, 0.1f, 0.4f}, 0.4f}}) {  // shorter than wide: a ball
        r->SetSize(c.size);
        const glm::mat4 shape = r->ShapeMatrix();
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : m.vertices) {
            const glm::vec3 p = v.position + glm::vec3(0, v.stretch * r->Stretch(), 0);
            const float y = (shape * glm::vec4(p, 1.0f)).y;
            lo = std::min(lo, y);
            hi = std::max(hi, y);
        }
        EXPECT_NEAR(hi - lo, c.height, 1e-4f);
    }
}

float DistanceToSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec3 ab = b - a;
    const float t = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

// A bent rope: the tube's surface stays one radius from a curve that passes through every
// rope point, and the tube's triangles face out.
TEST(TubeBuilderTest, TubeWrapsASmoothCurveThroughTheRopePoints) {
    const std::vector<glm::vec3> points = {
        {0, 2, 0}, {1, 1.5f, 0.5f}, {2, 1.2f, 1.5f}, {3, 1.5f, 3}};
    engine::RopeLines ropes;
    ropes.Add(points, 0.05f, {1, 0, 0, 1});
    engine::MeshData mesh;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    engine::BuildTubes(ropes, engine::TubeSettings{8, 4}, mesh, &ranges);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].first, 0u);
    EXPECT_EQ(ranges[0].second, mesh.indices.size());

    // The side vertices come in rings of 8 around curve points; each ring's centre is a curve
    // point and the rope points are among them.
    const std::size_t sides = 8;
    std::vector<glm::vec3> centres;
    for (std::size_t i = 0; i + sides <= mesh.vertices.size(); i += sides) {
        glm::vec3 c(0.0f);
        for (std::size_t k = 0; k < sides; ++k) c += mesh.vertices[i + k].position;
        c /= static_cast<float>(sides);
        bool ring = true;
        for (std::size_t k = 0; k < sides; ++k)
            ring = ring && std::abs(glm::length(mesh.vertices[i + k].position - c) - 0.05f) < 1e-3f;
        if (!ring) break;  // the caps follow the rings
        centres.push_back(c);
    }
    ASSERT_GT(centres.size(), points.size());
    for (const glm::vec3& p : points) {
        float nearest = 1e9f;
        for (const glm::vec3& c : centres) nearest = std::min(nearest, glm::length(c - p));
        EXPECT_LT(nearest, 1e-3f);
    }
    // Smooth: no curve point strays far from the polyline.
    for (const glm::vec3& c : centres) {
        float d = 1e9f;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            d = std::min(d, DistanceToSegment(c, points[i], points[i + 1]));
        EXPECT_LT(d, 0.25f);
    }
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& c = mesh.vertices[mesh.indices[i + 2]];
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(n) > 1e-9f) {
            EXPECT_GT(glm::dot(n, a.normal + b.normal + c.normal), 0.0f);
        }
    }
}

// Ropes as the solver hands them over: stacked particles, a single point, a zero radius.
// None of them may produce a broken (NaN) vertex, and the unusable ones draw nothing.
TEST(TubeBuilderTest, DegenerateRopesDrawNothingBroken) {
    engine::RopeLines ropes;
    const std::vector<glm::vec3> stacked = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 0}};
    const std::vector<glm::vec3> onePoint = {{1, 1, 1}};
    const std::vector<glm::vec3> allSame = {{2, 2, 2}, {2, 2, 2}};
    ropes.Add(stacked, 0.1f, {1, 1, 1, 1});
    ropes.Add(onePoint, 0.1f, {1, 1, 1, 1});  // left out
    ropes.Add(stacked, 0.0f, {1, 1, 1, 1});   // left out
    ropes.Add(allSame, 0.1f, {1, 1, 1, 1});   // kept, but has no length
    ASSERT_EQ(ropes.Strands().size(), 2u);
    engine::MeshData mesh;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    engine::BuildTubes(ropes, {}, mesh, &ranges);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_GT(ranges[0].second, 0u);
    EXPECT_EQ(ranges[1].second, 0u);
    for (const auto& v : mesh.vertices) {
        EXPECT_FALSE(glm::any(glm::isnan(v.position)));
        EXPECT_FALSE(glm::any(glm::isnan(v.normal)));
    }
}

TEST(RopeDrawingTest, SourcesFillTheListInOrderUntilRemoved) {
    const int a = engine::RopeDrawing::AddSource([](engine::RopeLines& out) {
        const glm::vec3 p[] = {{0, 0, 0}, {1, 0, 0}};
        out.Add(p, 0.1f, {1, 0, 0, 1});
    });
    const int b = engine::RopeDrawing::AddSource([](engine::RopeLines& out) {
        const glm::vec3 p[] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}};
        out.Add(p, 0.2f, {0, 1, 0, 1});
    });
    engine::RopeLines lines;
    engine::RopeDrawing::Collect(lines);
    ASSERT_EQ(lines.Strands().size(), 2u);
    EXPECT_EQ(lines.Strands()[1].first, 2u);
    EXPECT_EQ(lines.Strands()[1].count, 3u);
    EXPECT_FLOAT_EQ(lines.Strands()[1].radius, 0.2f);
    engine::RopeDrawing::RemoveSource(a);
    engine::RopeDrawing::Collect(lines);
    ASSERT_EQ(lines.Strands().size(), 1u);
    EXPECT_FLOAT_EQ(lines.Strands()[0].radius, 0.2f);
    engine::RopeDrawing::RemoveSource(b);
    engine::RopeDrawing::Collect(lines);
    EXPECT_TRUE(lines.Strands().empty());
}

}  // namespace
}  // namespace render_test
