#pragma once
// Where a frame is drawn: a multisampled colour and depth target, resolved into a plain
// picture that stays until the next frame, so that a screenshot can read the last frame at
// any time (the window's own buffer is undefined after it is shown).
#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

#include "render/gl.h"

namespace engine {

class FrameTarget {
  public:
    /// `samples` per pixel for smooth edges; 1 or less draws without multisampling.
    explicit FrameTarget(int samples);
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    /// Makes the targets `size` pixels and binds them for drawing; false (logged) when the
    /// graphics driver refuses them.
    bool Begin(glm::ivec2 size);
    /// Resolves the samples into the kept picture and copies it into framebuffer
    /// `window` (0: the window's) of the same size.
    void Finish(GLuint window);
    /// The last finished frame, rows from the top, red-green-blue-alpha bytes (alpha 255).
    bool Read(std::vector<std::uint8_t>& rgba, glm::ivec2& size) const;
    bool HasFrame() const { return _hasFrame; }
    int Samples() const { return _samples; }

  private:
    void Release();
    int _samples;
    glm::ivec2 _size{0};
    GLuint _drawFbo = 0, _drawColor = 0, _drawDepth = 0;
    GLuint _keptFbo = 0, _keptColor = 0;
    bool _hasFrame = false;
};

}  // namespace engine
