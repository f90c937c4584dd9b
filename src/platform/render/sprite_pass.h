#pragma once
// Round sprites drawn many at a time, one instance each: the particles, facing the camera,
// and the contact shadows, lying flat on the ground.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vector>

#include "render/gl.h"
#include "render/gl_program.h"
#include "render/scene_gather.h"

namespace engine {

class SpritePass {
  public:
    SpritePass();
    ~SpritePass();
    SpritePass(const SpritePass&) = delete;
    SpritePass& operator=(const SpritePass&) = delete;
    bool IsValid() const { return _program.IsValid(); }

    /// Camera-facing particles; `right` and `up` are the camera's world axes. Answers the
    /// draw calls made.
    int DrawParticles(const std::vector<ParticleDraw>& particles, const glm::mat4& viewProj,
                      const glm::vec3& right, const glm::vec3& up);
    /// Dark soft discs on the ground.
    int DrawBlobs(const std::vector<ShadowBlob>& blobs, const glm::mat4& viewProj);

  private:
    struct Instance {
        glm::vec4 centreSize;
        glm::vec4 color;
    };
    int Draw(const glm::mat4& viewProj, const glm::vec3& right, const glm::vec3& up,
             float softness);

    GlProgram _program;
    GLuint _vao = 0, _corners = 0, _instances = 0;
    std::size_t _capacity = 0;
    std::vector<Instance> _data;
};

}  // namespace engine
