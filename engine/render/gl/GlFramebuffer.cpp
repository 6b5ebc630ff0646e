#include "engine/render/gl/GlFramebuffer.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"

namespace engine {

GlFramebuffer::~GlFramebuffer() { Release(); }

void GlFramebuffer::Release() {
    if (_fbo != 0) {
        glDeleteFramebuffers(1, &_fbo);
    }
    if (_color != 0) {
        glDeleteTextures(1, &_color);
    }
    if (_depth != 0) {
        glDeleteRenderbuffers(1, &_depth);
    }
    ReleaseMultisampled();
    _fbo = _color = _depth = 0;
    _width = _height = 0;
    _requestedSamples = 0;
}

void GlFramebuffer::ReleaseMultisampled() {
    if (_msFbo != 0) {
        glDeleteFramebuffers(1, &_msFbo);
    }
    GLuint buffers[2] = {_msColor, _msDepth};
    for (GLuint buffer : buffers) {
        if (buffer != 0) {
            glDeleteRenderbuffers(1, &buffer);
        }
    }
    _msFbo = _msColor = _msDepth = 0;
    _samples = 0;
}

bool GlFramebuffer::MakeMultisampled(int width, int height, bool withDepth, int samples) {
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    samples = std::min(samples, static_cast<int>(maxSamples));
    if (samples < 2) {
        Debug::LogWarning("Render target: the driver offers no multisampling; edges are not smoothed");
        return false;
    }
    glGenRenderbuffers(1, &_msColor);
    glBindRenderbuffer(GL_RENDERBUFFER, _msColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    if (withDepth) {
        glGenRenderbuffers(1, &_msDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, _msDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &_msFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _msFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _msColor);
    if (withDepth) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _msDepth);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Debug::LogWarning("Render target: " + std::to_string(samples) +
                          " samples are refused (GL status " + std::to_string(status) +
                          "); edges are not smoothed");
        ReleaseMultisampled();
        return false;
    }
    _samples = samples;
    return true;
}

bool GlFramebuffer::Ensure(int width, int height, bool withDepth, int samples) {
    width = std::max(1, width);
    height = std::max(1, height);
    samples = samples > 1 ? samples : 0;
    if (_fbo != 0 && _width == width && _height == height && _withDepth == withDepth &&
        _requestedSamples == samples) {
        return true;
    }
    // Made in the middle of a frame too (a material naming a render texture), so the caller's state is kept.
    GLint previousDraw = 0;
    GLint previousRead = 0;
    GLint previousTexture = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLboolean depthMask = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    const GLint oldFbo = static_cast<GLint>(_fbo);
    const GLint oldDrawFbo = static_cast<GLint>(fbo());
    const GLint oldColor = static_cast<GLint>(_color);
    Release();
    auto restore = [&] {
        // Bindings of the storage just replaced move to the new one.
        auto fbo = [&](GLint previous) {
            if (previous == oldDrawFbo && oldDrawFbo != 0) {
                return this->fbo();
            }
            return static_cast<GLuint>(previous == oldFbo && oldFbo != 0 ? _fbo : previous);
        };
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo(previousDraw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo(previousRead));
        glBindTexture(GL_TEXTURE_2D,
                      static_cast<GLuint>(previousTexture == oldColor && oldColor != 0 ? _color : previousTexture));
        if (scissor) {
            glEnable(GL_SCISSOR_TEST);
        }
        glDepthMask(depthMask);
    };
    glGenTextures(1, &_color);
    glBindTexture(GL_TEXTURE_2D, _color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &_depth);
        glBindRenderbuffer(GL_RENDERBUFFER, _depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        restore();
        Debug::LogError("Render target of " + std::to_string(width) + "x" + std::to_string(height) +
                        " is incomplete (GL status " + std::to_string(status) + ")");
        Release();
        return false;
    }
    _width = width;
    _height = height;
    _withDepth = withDepth;
    _requestedSamples = samples;
    // New storage starts cleared, so a target read before its first draw is defined.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    const GLfloat transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    auto clear = [&] {
        glClearBufferfv(GL_COLOR, 0, transparent);
        if (withDepth) {
            glClearBufferfi(GL_DEPTH_STENCIL, 0, 1.0f, 0);
        }
    };
    clear();
    if (samples > 1 && MakeMultisampled(width, height, withDepth, samples)) {
        clear();
    }
    restore();
    return true;
}

void GlFramebuffer::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo()); }

void GlFramebuffer::Resolve() const {
    if (_msFbo == 0) {
        return;
    }
    GLint previousDraw = 0;
    GLint previousRead = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _msFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _fbo);
    glBlitFramebuffer(0, 0, _width, _height, 0, 0, _width, _height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
}

Image GlFramebuffer::Read() const {
    Image image;
    if (_fbo == 0) {
        return image;
    }
    image.width = _width;
    image.height = _height;
    image.rgba.resize(static_cast<std::size_t>(_width) * _height * 4);
    Resolve();
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    image.FlipRows();
    return image;
}

} // namespace engine
