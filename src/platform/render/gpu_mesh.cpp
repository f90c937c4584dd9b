/*
 * Keeps one mesh in a vertex array with its vertex and index buffers. The constructor records the
 * vertex layout once, Upload fills the buffers and sets the index count, and both draw calls rely
 * on that count, so a mesh draws nothing before its first upload. DrawInstances adds the
 * per-instance attributes to the same vertex array the first time it is used.
 */
#include "render/gpu_mesh.h"

#include <cstddef>

#include "render/instance_buffer.h"

namespace engine {

GpuMesh::GpuMesh() {
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // The vertex array remembers this index buffer binding, so the draws need to bind nothing but
    // the array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    // The position and the stretch as one vector, then the normal.
    static_assert(offsetof(MeshVertex, stretch) ==
                  offsetof(MeshVertex, position) + 3 * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glBindVertexArray(0);
}

GpuMesh::~GpuMesh() {
    glDeleteBuffers(1, &_ibo);
    glDeleteBuffers(1, &_vbo);
    glDeleteVertexArrays(1, &_vao);
}

void GpuMesh::Upload(const MeshData& mesh, bool streamed) {
    const std::size_t vbytes = mesh.vertices.size() * sizeof(MeshVertex);
    const std::size_t ibytes = mesh.indices.size() * sizeof(std::uint32_t);
    const GLenum usage = streamed ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // A static mesh gets a store of exactly its size on each upload. A streamed one gets twice
    // what it needs: 1000 bytes reserve 2000, and a later frame of 1500 is written into the same
    // store.
    if (!streamed || vbytes > _vertexCapacity) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes * (streamed ? 2 : 1)), nullptr,
                     usage);
        _vertexCapacity = vbytes * (streamed ? 2 : 1);
    }
    if (vbytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), mesh.vertices.data());
    if (!streamed || ibytes > _indexCapacity) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes * (streamed ? 2 : 1)),
                     nullptr, usage);
        _indexCapacity = ibytes * (streamed ? 2 : 1);
    }
    if (ibytes)
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes),
                        mesh.indices.data());
    glBindVertexArray(0);
    _indexCount = static_cast<std::uint32_t>(mesh.indices.size());
}

void GpuMesh::Draw(std::uint32_t first, std::uint32_t count) const {
    // A count of 0 stands for the rest of the mesh: with 36 indices and first 12, it becomes 24.
    if (count == 0) count = _indexCount - first;
    if (count == 0 || first + count > _indexCount) return;
    glBindVertexArray(_vao);
    // With an index buffer bound, the last argument is a byte offset: index 12 starts at byte 48.
    glDrawElements(
        GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)));
    glBindVertexArray(0);
}

}  // namespace engine

namespace engine {

void GpuMesh::DrawInstances(const InstanceBuffer& instances, std::uint32_t first,
                            std::uint32_t count) {
    if (count == 0 || _indexCount == 0) return;
    glBindVertexArray(_vao);
    // The attributes are switched on at the first instanced draw and stay on in this vertex array.
    // From then on a plain Draw of this mesh no longer sees the values from
    // InstanceBuffer::SetConstant.
    instances.PointAt(first, !_instanced);
    _instanced = true;
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(_indexCount), GL_UNSIGNED_INT,
                            nullptr, static_cast<GLsizei>(count));
    glBindVertexArray(0);
}

}  // namespace engine
