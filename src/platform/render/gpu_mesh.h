#pragma once
// A mesh in graphics memory: vertex array, vertex and index buffers. Static meshes are
// uploaded once; streamed ones (the ropes) are refilled every frame, growing their
// buffers only when a frame needs more than any before.
#include <cstdint>

#include "render/gl.h"
#include "render/mesh_data.h"

namespace engine {
class InstanceBuffer;
}

namespace engine {

class GpuMesh {
  public:
    GpuMesh();
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    /// Replaces the contents; `streamed` marks data that changes every frame.
    void Upload(const MeshData& mesh, bool streamed = false);
    /// Draws `count` indices from `first` (all when count is 0) as triangles.
    void Draw(std::uint32_t first = 0, std::uint32_t count = 0) const;
    /// Draws the whole mesh once for each of `count` instances of `instances`, from `first`.
    void DrawInstances(const InstanceBuffer& instances, std::uint32_t first, std::uint32_t count);
    std::uint32_t IndexCount() const { return _indexCount; }

  private:
    GLuint _vao = 0, _vbo = 0, _ibo = 0;
    std::uint32_t _indexCount = 0;
    std::size_t _vertexCapacity = 0, _indexCapacity = 0;  // bytes
    bool _instanced = false;  // its vertex array reads instance attributes
};

}  // namespace engine
