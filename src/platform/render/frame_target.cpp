#include "render/frame_target.h"

#include <algorithm>
#include <string>

#include "base/log.h"

namespace engine {

FrameTarget::FrameTarget(int samples) {
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    _samples = std::clamp(samples, 1, std::max(most, 1));
}

FrameTarget::~FrameTarget() {
    Release();
}

void FrameTarget::Release() {
    if (_drawFbo) glDeleteFramebuffers(1, &_drawFbo);
    if (_keptFbo && _keptFbo != _drawFbo) glDeleteFramebuffers(1, &_keptFbo);
    GLuint buffers[] = {_drawColor, _drawDepth, _keptColor};
    for (GLuint b : buffers)
        if (b) glDeleteRenderbuffers(1, &b);
    _drawFbo = _drawColor = _drawDepth = _keptFbo = _keptColor = 0;
    _size = {0, 0};
    _hasFrame = false;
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
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, multi ? _samples : 0,
                                         GL_DEPTH_COMPONENT24, size.x, size.y);
        glGenFramebuffers(1, &_keptFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, _keptFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  _keptColor);
        if (multi) {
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
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _drawDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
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

void FrameTarget::Finish(GLuint window) {
    if (!_drawFbo) return;
    if (_drawFbo != _keptFbo) {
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
}

bool FrameTarget::Read(std::vector<std::uint8_t>& rgba, glm::ivec2& size) const {
    if (!_hasFrame) return false;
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
    for (int y = 0; y < _size.y; ++y)
        std::copy_n(bottomUp.data() + row * (_size.y - 1 - y), row, rgba.data() + row * y);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return true;
}

}  // namespace engine
