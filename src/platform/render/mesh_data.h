#pragma once
// Triangle meshes as the renderer uploads them: positions and normals in the mesh's own
// units, counter-clockwise front faces.
#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace engine {

struct MeshVertex {
    /// Position in mesh units.
    glm::vec3 position{0.0f};
    /// How far the vertex moves along +y when a capsule is stretched: +1 for the upper
    /// cap, -1 for the lower one, 0 for shapes that do not stretch. Right after the
    /// position, so that the shaders read both as one attribute.
    float stretch = 0.0f;
    /// Unit outward normal.
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

}  // namespace engine
