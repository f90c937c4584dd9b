/*
 * Feeds the per-instance values to the mesh shaders in one of two ways. Upload puts a frame's
 * records into one buffer and PointAt aims the bound vertex array at a run in it; SetConstant
 * instead gives fixed values to draws whose vertex array leaves these attributes off. Both use the
 * same locations, so a shader reads either without knowing which.
 */
#include "render/instance_buffer.h"

#include <cstddef>

namespace engine {
namespace {

struct Attribute {
    GLint size;
    std::size_t offset;
};

// Entry i belongs to location kFirstLocation + i, so the order must match the shaders and
// SetConstant. Within the 76-byte record the offsets are 0, 16, 32, 48 and 64.
constexpr Attribute kAttributes[InstanceBuffer::kLocations] = {
    {4, offsetof(MeshInstance, rows) + 0 * sizeof(glm::vec4)},
    {4, offsetof(MeshInstance, rows) + 1 * sizeof(glm::vec4)},
    {4, offsetof(MeshInstance, rows) + 2 * sizeof(glm::vec4)},
    {4, offsetof(MeshInstance, color)},
    {3, offsetof(MeshInstance, material)},
};

}  // namespace

InstanceBuffer::InstanceBuffer() {
    glGenBuffers(1, &_buffer);
}

InstanceBuffer::~InstanceBuffer() {
    glDeleteBuffers(1, &_buffer);
}

void InstanceBuffer::Upload(const std::vector<MeshInstance>& instances) {
    const std::size_t bytes = instances.size() * sizeof(MeshInstance);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    // A fresh store each frame (room to grow), so the driver never waits for last frame's.
    _capacity = std::max(_capacity, bytes + bytes / 2);
    // The capacity never shrinks: 100 records take 7600 bytes and reserve 11400, which a smaller
    // later frame reserves again.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
    if (bytes)
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void InstanceBuffer::PointAt(std::uint32_t first, bool enable) const {
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    // OpenGL ES 3.0 has no first-instance argument for draws, so the start of the run goes into
    // the pointers: instance 10 begins at byte 760.
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(MeshInstance);
    for (GLuint i = 0; i < kLocations; ++i) {
        const GLuint location = kFirstLocation + i;
        if (enable) {
            glEnableVertexAttribArray(location);
            // Advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(location, 1);
        }
        glVertexAttribPointer(location, kAttributes[i].size, GL_FLOAT, GL_FALSE,
                              static_cast<GLsizei>(sizeof(MeshInstance)),
                              reinterpret_cast<const void*>(base + kAttributes[i].offset));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void InstanceBuffer::SetConstant(const MeshInstance& m) {
    for (GLuint i = 0; i < 3; ++i) glVertexAttrib4fv(kFirstLocation + i, &m.rows[i].x);
    glVertexAttrib4fv(kFirstLocation + 3, &m.color.x);
    glVertexAttrib3fv(kFirstLocation + 4, &m.material.x);
}

}  // namespace engine
