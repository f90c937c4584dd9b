#pragma once
// The sun's shadow map: a depth picture of the scene seen from the sun, covering the part
// of the world in front of the camera. The covered box follows the camera in whole texels,
// so shadow edges do not crawl as the camera moves.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "render/gl.h"

namespace engine {

class ShadowMap {
  public:
    explicit ShadowMap(int size);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Fits the sun's view to the camera: a ball of the view from the camera out to
    /// `distance` units. `toward` is the unit direction the sun's light travels.
    void Fit(const glm::vec3& cameraPosition, const glm::vec3& cameraForward, float fovY,
             float aspect, float distance, const glm::vec3& toward);
    /// World to the map's clip space.
    const glm::mat4& ViewProjection() const { return _viewProj; }

    /// Binds the map for drawing depth into it (viewport included) and clears it.
    void BeginDrawing() const;
    void BindTexture(int unit) const;
    int Size() const { return _size; }
    bool IsValid() const { return _valid; }

  private:
    int _size;
    GLuint _texture = 0, _fbo = 0;
    glm::mat4 _viewProj{1.0f};
    bool _valid = false;
};

}  // namespace engine
