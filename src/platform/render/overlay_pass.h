#pragma once
// Draws overlay batches (pictures and texts) with the sprite atlas and the font's field:
// on the screen in pixels, or standing in the world.
#include <glm/mat4x4.hpp>

#include "render/gl.h"
#include "render/gl_program.h"
#include "render/overlay_batch.h"

namespace engine {

class OverlayPass {
  public:
    /// Uploads the atlas and, when there is one, the font's field.
    OverlayPass(const SpriteAtlas& atlas, const Font* font);
    ~OverlayPass();
    OverlayPass(const OverlayPass&) = delete;
    OverlayPass& operator=(const OverlayPass&) = delete;
    bool IsValid() const { return _program.IsValid(); }

    /// Draws `batch` through `viewProj` with blending, in the order of its vertices;
    /// answers the draw calls made.
    int Draw(const OverlayBatch& batch, const glm::mat4& viewProj);

  private:
    GlProgram _program;
    GLuint _sprites = 0, _glyphs = 0;
    GLuint _vao = 0, _vbo = 0;
    std::size_t _capacity = 0;
};

}  // namespace engine
