/*
 * Gives the renderer an offscreen picture to draw into and brings the result to the window, in one
 * of three ways: through an edge filter, through multisampling, or straight into the kept picture.
 * A frame runs Begin, the drawing, EndScene and then Finish; EndScene does work only when the
 * filter is in use. The kept picture is what Read returns, but when the filter writes straight to
 * the window it falls behind, and ComposeKept and KeptComposed bring it up to date.
 */
#include "render/frame_target.h"

#include <algorithm>
#include <string>

#include "base/log.h"
#include "render/shaders.h"

namespace engine {

FrameTarget::FrameTarget(int samples, bool edgeFilter) {
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    // The request is fitted to what the driver offers: 8 samples with a limit of 4 become 4, and 0
    // becomes 1.
    _samples = std::clamp(samples, 1, std::max(most, 1));
    if (_samples == 1 && edgeFilter &&
        _findEdges.Build("edge finder", shaders::kEdgeFilterVertex, shaders::kEdgeFindFragment) &&
        _filter.Build("edge filter", shaders::kEdgeFilterVertex, shaders::kEdgeSmoothFragment)) {
        glGenVertexArrays(1, &_filterVao);
        // A sampler object overrides the texture's own filtering on its unit. The filter can thus
        // read one texture both ways at once, exact texels on unit 1 and smoothed on unit 0.
        glGenSamplers(1, &_texels);
        glSamplerParameteri(_texels, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(_texels, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glSamplerParameteri(_texels, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(_texels, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

FrameTarget::~FrameTarget() {
    Release();
    if (_filterVao) glDeleteVertexArrays(1, &_filterVao);
    if (_texels) glDeleteSamplers(1, &_texels);
}

void FrameTarget::Release() {
    if (_drawFbo) glDeleteFramebuffers(1, &_drawFbo);
    // When drawing straight into the kept picture both names are the same framebuffer, which must
    // be deleted only once.
    if (_keptFbo && _keptFbo != _drawFbo) glDeleteFramebuffers(1, &_keptFbo);
    if (Filters() && _drawColor) glDeleteTextures(1, &_drawColor);
    // The drawing colour is a texture when filtering and a renderbuffer otherwise, so it enters
    // this list only in the second case; each kind needs its own delete call.
    GLuint buffers[] = {Filters() ? 0u : _drawColor, _drawDepth, _keptColor};
    for (GLuint b : buffers)
        if (b) glDeleteRenderbuffers(1, &b);
    _drawFbo = _drawColor = _drawDepth = _keptFbo = _keptColor = 0;
    // Begin asks for at least 1 x 1, so this size never matches and the next Begin builds
    // everything anew, also after a failure.
    _size = {0, 0};
    _hasFrame = _keptStale = _inWindow = _sceneEnded = false;
}

bool FrameTarget::Begin(glm::ivec2 size) {
    size = glm::max(size, glm::ivec2(1));
    if (size != _size) {
        Release();
        _size = size;
        const bool multi = _samples > 1;
        glGenRenderbuffers(1, &_keptColor);
        glBindRenderbuffer(GL_RENDERBUFFER, _keptColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glGenRenderbuffers(1, &_drawDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, _drawDepth);
        // Zero samples mean plain storage. The depth must have as many samples as the colour it is
        // attached with, or the framebuffer is incomplete.
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, multi ? _samples : 0,
                                         GL_DEPTH_COMPONENT24, size.x, size.y);
        glGenFramebuffers(1, &_keptFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _keptFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  _keptColor);
        if (Filters()) {
            // The filter's shaders sample the drawn picture, which a renderbuffer would not allow.
            glGenTextures(1, &_drawColor);
            glBindTexture(GL_TEXTURE_2D, _drawColor);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glGenFramebuffers(1, &_drawFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, _drawFbo);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _drawColor,
                                   0);
        } else if (multi) {
            glGenRenderbuffers(1, &_drawColor);
            glBindRenderbuffer(GL_RENDERBUFFER, _drawColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, _samples, GL_RGBA8, size.x, size.y);
            glGenFramebuffers(1, &_drawFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, _drawFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      _drawColor);
        } else {
            _drawFbo = _keptFbo;  // draw straight into the kept picture
        }
        // This goes to whichever framebuffer was bound last: the drawing one, or the kept one when
        // they are the same.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _drawDepth);
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (Filters()) {
            // The filter marks the edges in the world's depth, which it no longer needs.
            glBindFramebuffer(GL_FRAMEBUFFER, _keptFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                      _drawDepth);
            complete = complete &&
                       glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        if (!complete) {
            Log::Error("Renderer: cannot make a " + std::to_string(size.x) + " x " +
                       std::to_string(size.y) + " frame target");
            Release();
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return false;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, _drawFbo);
    glViewport(0, 0, _size.x, _size.y);
    return true;
}

void FrameTarget::EndScene(GLuint window) {
    if (!_drawFbo || !Filters()) return;
    // The window takes the filter's output when it has a depth buffer for the edge mark.
    glBindFramebuffer(GL_FRAMEBUFFER, window);
    // The query describes the framebuffer bound for drawing, so the window has to be bound before
    // it.
    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    _inWindow = depthBits > 0;
    if (!_inWindow) glBindFramebuffer(GL_FRAMEBUFFER, _keptFbo);
    Filter(_inWindow ? window : _keptFbo);
    // The kept picture already holds the filtered scene in this case, and Finish must not copy the
    // unfiltered one over it.
    _sceneEnded = !_inWindow;
}

// Runs both filter passes into the framebuffer that is already bound. `bound` only names it, so
// that the right attachment names are used below: the window's own framebuffer 0 takes GL_COLOR
// and GL_DEPTH, others take attachment points.
void FrameTarget::Filter(GLuint bound) {
    glViewport(0, 0, _size.x, _size.y);
    glDisable(GL_BLEND);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _drawColor);
    glBindSampler(1, _texels);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _drawColor);
    glBindVertexArray(_filterVao);
    // Every pixel copied, the edges marked near (0) and the rest far (1) ... The first pass
    // writes every pixel and its depth, so what the target held is let go, not cleared: a
    // tiled GPU then need not read it back in, and a software driver need not clear it.
    const GLenum window[] = {GL_COLOR, GL_DEPTH};
    const GLenum attached[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, bound == 0 ? window : attached);
    glDepthMask(GL_TRUE);
    // OpenGL writes depth only while the depth test is on, so it is enabled here although
    // GL_ALWAYS lets every pixel pass.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    _findEdges.Use();
    glUniform1i(_findEdges.Uniform("u_texels"), 1);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // ... then smoothed where the screen's triangle, halfway deep, lies behind the mark.
    glDepthFunc(GL_GREATER);
    // At depth 0.5 the triangle passes over marked pixels (0.5 > 0) and fails over the rest (0.5 >
    // 1), so the costlier shader's output lands only on edges. The marks need no further writing.
    glDepthMask(GL_FALSE);
    _filter.Use();
    glUniform1i(_filter.Uniform("u_frame"), 0);
    glUniform1i(_filter.Uniform("u_texels"), 1);
    glUniform2f(_filter.Uniform("u_texel"), 1.0f / static_cast<float>(_size.x),
                1.0f / static_cast<float>(_size.y));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // A sampler left bound would override the filtering of whatever texture uses unit 1 next.
    // Blending and the depth test are left off for the caller.
    glBindSampler(1, 0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
}

void FrameTarget::Finish(GLuint window) {
    if (!_drawFbo) return;
    // The window already has the picture, so both copies are skipped; the kept picture is marked
    // stale and Read refuses it until it is composed.
    if (_inWindow) {
        _inWindow = false;
        _keptStale = true;
        _hasFrame = true;
        glBindFramebuffer(GL_FRAMEBUFFER, window);
        return;
    }
    // Copying from a multisampled framebuffer also merges its samples into single pixels, which
    // has to happen before the picture is read or shown.
    if (_drawFbo != _keptFbo && !_sceneEnded) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _drawFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _keptFbo);
        glBlitFramebuffer(0, 0, _size.x, _size.y, 0, 0, _size.x, _size.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _keptFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, window);
    glBlitFramebuffer(0, 0, _size.x, _size.y, 0, 0, _size.x, _size.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, window);
    _hasFrame = true;
    _keptStale = false;
    _sceneEnded = false;
}

// Filters the last scene again, this time into the kept picture, so it must run before new drawing
// replaces the scene's colour. The stale mark stays until KeptComposed is called.
void FrameTarget::ComposeKept() {
    glBindFramebuffer(GL_FRAMEBUFFER, _keptFbo);
    Filter(_keptFbo);
}

void FrameTarget::KeptComposed() {
    _keptStale = false;
}

bool FrameTarget::Read(std::vector<std::uint8_t>& rgba, glm::ivec2& size) const {
    // On refusal `rgba` and `size` are left as they were.
    if (!_hasFrame || _keptStale) return false;
    size = _size;
    const std::size_t row = static_cast<std::size_t>(_size.x) * 4;
    std::vector<std::uint8_t> bottomUp(row * _size.y);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _keptFbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _size.x, _size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    rgba.resize(bottomUp.size());
    // OpenGL returns the bottom row first, so the rows are turned over: with a height of 3, output
    // row 0 comes from row 2.
    for (int y = 0; y < _size.y; ++y)
        std::copy_n(bottomUp.data() + row * (_size.y - 1 - y), row, rgba.data() + row * y);
    // The alpha left over from drawing is replaced, making the returned picture fully opaque.
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace engine
