#pragma once
// A frame's mesh instances in graphics memory, refilled once a frame, and the vertex
// attributes through which the mesh shaders read them:
//   3-5  the model matrix's rows    6  colour    7  material
// A mesh's vertex array points these at a run's first instance before each instanced
// draw; a draw of a single thing without an array (the rope tubes) sets them as constants.
#include <cstdint>
#include <vector>

#include "render/gl.h"
#include "render/mesh_batch.h"

namespace engine {

class InstanceBuffer {
  public:
    static constexpr GLuint kFirstLocation = 3;
    static constexpr GLuint kLocations = 5;

    InstanceBuffer();
    ~InstanceBuffer();
    InstanceBuffer(const InstanceBuffer&) = delete;
    InstanceBuffer& operator=(const InstanceBuffer&) = delete;

    void Upload(const std::vector<MeshInstance>& instances);
    /// Points the bound vertex array's instance attributes at instance `first` (turning
    /// them on with `enable`, once per vertex array).
    void PointAt(std::uint32_t first, bool enable) const;
    /// Sets the instance attributes' constant values for draws without instances.
    static void SetConstant(const MeshInstance& instance);

  private:
    GLuint _buffer = 0;
    std::size_t _capacity = 0;  // bytes
};

}  // namespace engine
