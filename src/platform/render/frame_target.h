#pragma once
// Where a frame is drawn: a colour and depth target, multisampled or smoothed by the edge
// filter, and a plain picture of the finished frame that a screenshot can read at any time
// (the window's own buffer is undefined after it is shown). The world is drawn between
// Begin and EndScene, the screen's controls (which need no smoothing) after EndScene.
//
// With the edge filter and a window that has a depth buffer (where the filter marks the
// edges), the filter draws straight into the window and nothing is copied: the world's
// picture stays until the next frame, and the kept picture is composed from it only when a
// screenshot asks for it. Otherwise the frame is finished in the kept picture and copied
// into the window.
#include <glm/common.hpp>
#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

#include "render/gl.h"
#include "render/gl_program.h"

namespace engine {

class FrameTarget {
  public:
    /// `samples` per pixel for smooth edges; 1 or less draws without multisampling, and
    /// then `edgeFilter` smooths the edges of the finished world instead.
    FrameTarget(int samples, bool edgeFilter);
    ~FrameTarget();
    FrameTarget(const FrameTarget&) = delete;
    FrameTarget& operator=(const FrameTarget&) = delete;

    /// Makes the targets `size` pixels and binds them for drawing; false (logged) when the
    /// graphics driver refuses them.
    bool Begin(glm::ivec2 size);
    /// The world is drawn: filters it into framebuffer `window` (0: the window's) of the
    /// same size when that has a depth buffer, else into the kept picture; the rest of the
    /// frame is drawn where it leaves the binding.
    void EndScene(GLuint window);
    /// Resolves the samples into the kept picture and copies it into framebuffer
    /// `window`, unless the frame was finished there.
    void Finish(GLuint window);
    /// True when the last frame went straight into the window, so that the kept picture
    /// must be composed before it is read: ComposeKept, the rest of the frame drawn again
    /// as at its end, then KeptComposed.
    bool KeptIsStale() const { return _hasFrame && _keptStale; }
    /// Filters the world's picture into the kept picture and leaves that bound for drawing.
    void ComposeKept();
    void KeptComposed();
    /// The last finished frame, rows from the top, red-green-blue-alpha bytes (alpha 255);
    /// false before the first or while the kept picture is stale.
    bool Read(std::vector<std::uint8_t>& rgba, glm::ivec2& size) const;
    bool HasFrame() const { return _hasFrame; }
    int Samples() const { return _samples; }
    bool Filters() const { return _filter.IsValid(); }

  private:
    void Release();
    /// Both passes of the edge filter into the bound framebuffer `bound` (0: the window's),
    /// whose depth takes the mark.
    void Filter(GLuint bound);
    int _samples;
    glm::ivec2 _size{0};
    // With the edge filter the world goes into a texture (_drawColor names it then).
    GLuint _drawFbo = 0, _drawColor = 0, _drawDepth = 0;
    GLuint _keptFbo = 0, _keptColor = 0;
    // The edge filter's two passes: finding the edges, smoothing them.
    GlProgram _findEdges, _filter;
    GLuint _filterVao = 0;
    GLuint _texels = 0;  // reads the world's picture unfiltered, for the neighbourhood
    bool _sceneEnded = false;  // filtered into the kept picture this frame
    bool _inWindow = false;    // filtered straight into the window this frame
    bool _keptStale = false;   // the last frame is in the window only
    bool _hasFrame = false;
};

}  // namespace engine
