#include "render/primitives.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

using Index = std::uint32_t;

Index Add(MeshData& m, glm::vec3 p, glm::vec3 n, float stretch = 0.0f) {
    m.vertices.push_back({p, stretch, n});
    return static_cast<Index>(m.vertices.size() - 1);
}

void Quad(MeshData& m, Index a, Index b, Index c, Index d) {
    // a-b-c-d counter-clockwise seen from the front.
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

void BuildBox(MeshData& m) {
    struct Face {
        glm::vec3 n, u, v;
    };
    // u x v = n, so the corners below run counter-clockwise seen from outside.
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        const glm::vec3 c = f.n * 0.5f;
        const Index a = Add(m, c - f.u * 0.5f - f.v * 0.5f, f.n);
        const Index b = Add(m, c + f.u * 0.5f - f.v * 0.5f, f.n);
        const Index cc = Add(m, c + f.u * 0.5f + f.v * 0.5f, f.n);
        const Index d = Add(m, c - f.u * 0.5f + f.v * 0.5f, f.n);
        Quad(m, a, b, cc, d);
    }
}

// Rings from the top pole down; `ringStretch` gives each ring's stretch.
void BuildRings(MeshData& m, int segments, const std::vector<float>& polar,
                const std::vector<float>& ringStretch) {
    const int rings = static_cast<int>(polar.size());
    const Index first = static_cast<Index>(m.vertices.size());
    for (int i = 0; i < rings; ++i) {
        const float theta = polar[i];
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                              -std::sin(theta) * std::sin(phi));
            Add(m, n * 0.5f, n, ringStretch[i]);
        }
    }
    const int row = segments + 1;
    // A ring at a pole is one point: of the quads that meet it, only the half that is a
    // real triangle is kept (the other half covers nothing and only costs the driver).
    const auto atPole = [&polar](int i) { return std::abs(std::sin(polar[i])) < 1e-6f; };
    for (int i = 0; i + 1 < rings; ++i) {
        const bool upperPole = atPole(i);
        const bool lowerPole = atPole(i + 1);
        for (int j = 0; j < segments; ++j) {
            const Index a = first + i * row + j;
            const Index b = a + row;
            // Upper ring a, a+1; lower ring b, b+1; phi grows counter-clockwise seen from +y.
            if (!lowerPole) m.indices.insert(m.indices.end(), {a, b, b + 1});
            if (!upperPole) m.indices.insert(m.indices.end(), {a, b + 1, a + 1});
        }
    }
}

void BuildSphere(MeshData& m, int segments) {
    const int rings = std::max(segments / 2, 2);
    std::vector<float> polar, stretch;
    for (int i = 0; i <= rings; ++i) {
        polar.push_back(kPi * static_cast<float>(i) / static_cast<float>(rings));
        stretch.push_back(0.0f);
    }
    BuildRings(m, segments, polar, stretch);
}

void BuildCapsule(MeshData& m, int segments) {
    const int half = std::max(segments / 4, 2);
    std::vector<float> polar, stretch;
    for (int i = 0; i <= half; ++i) {
        polar.push_back(0.5f * kPi * static_cast<float>(i) / static_cast<float>(half));
        stretch.push_back(1.0f);
    }
    // The equator twice: the straight part runs between the two copies.
    for (int i = 0; i <= half; ++i) {
        polar.push_back(0.5f * kPi + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(half));
        stretch.push_back(-1.0f);
    }
    BuildRings(m, segments, polar, stretch);
}

// A disc at height y facing `up` (+1) or down (-1).
void Disc(MeshData& m, int segments, float y, float up) {
    const glm::vec3 n(0, up, 0);
    const Index centre = Add(m, {0, y, 0}, n);
    const Index first = static_cast<Index>(m.vertices.size());
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        Add(m, {0.5f * std::cos(phi), y, -0.5f * std::sin(phi)}, n);
    }
    for (int j = 0; j < segments; ++j) {
        const Index a = first + j, b = first + j + 1;
        if (up > 0)
            m.indices.insert(m.indices.end(), {centre, a, b});
        else
            m.indices.insert(m.indices.end(), {centre, b, a});
    }
}

// Side of a cylinder or cone: radius `bottom` at y = -0.5 and `top` at y = +0.5.
void Side(MeshData& m, int segments, float bottom, float top) {
    const float slope = (bottom - top);  // outward lean of the normal per unit height
    const Index first = static_cast<Index>(m.vertices.size());
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        const glm::vec3 radial(std::cos(phi), 0.0f, -std::sin(phi));
        const glm::vec3 n = glm::normalize(radial + glm::vec3(0, slope, 0));
        Add(m, radial * top + glm::vec3(0, 0.5f, 0), n);
        Add(m, radial * bottom + glm::vec3(0, -0.5f, 0), n);
    }
    for (int j = 0; j < segments; ++j) {
        const Index t0 = first + 2 * j, b0 = t0 + 1, t1 = t0 + 2, b1 = t0 + 3;
        m.indices.insert(m.indices.end(), {t0, b0, b1, t0, b1, t1});
    }
}

void BuildPlane(MeshData& m) {
    const glm::vec3 n(0, 1, 0);
    const Index a = Add(m, {-0.5f, 0, 0.5f}, n);
    const Index b = Add(m, {0.5f, 0, 0.5f}, n);
    const Index c = Add(m, {0.5f, 0, -0.5f}, n);
    const Index d = Add(m, {-0.5f, 0, -0.5f}, n);
    Quad(m, a, b, c, d);
}

}  // namespace

MeshData BuildPrimitive(PrimitiveShape shape, int segments) {
    segments = std::clamp(segments, 3, 256);
    MeshData m;
    switch (shape) {
        case PrimitiveShape::Box:
            BuildBox(m);
            break;
        case PrimitiveShape::Sphere:
            BuildSphere(m, segments);
            break;
        case PrimitiveShape::Capsule:
            BuildCapsule(m, segments);
            break;
        case PrimitiveShape::Cylinder:
            Side(m, segments, 0.5f, 0.5f);
            Disc(m, segments, 0.5f, 1.0f);
            Disc(m, segments, -0.5f, -1.0f);
            break;
        case PrimitiveShape::Cone:
            // A tiny top radius keeps a normal per side at the tip.
            Side(m, segments, 0.5f, 0.0f);
            Disc(m, segments, -0.5f, -1.0f);
            break;
        case PrimitiveShape::Plane:
            BuildPlane(m);
            break;
    }
    return m;
}

bool IsClosed(PrimitiveShape shape) {
    return shape != PrimitiveShape::Plane;
}

}  // namespace engine
