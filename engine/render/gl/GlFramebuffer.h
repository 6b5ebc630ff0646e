#pragma once
// An off-screen colour (RGBA8 texture) and depth target.
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/Image.h"

namespace engine {

class GlFramebuffer {
public:
    GlFramebuffer() = default;
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    // Makes or remakes the target at this size; false (and logged) when GL refuses it.
    bool Ensure(int width, int height, bool withDepth);
    void Release();
    void Bind() const;

    bool valid() const { return _fbo != 0; }
    int width() const { return _width; }
    int height() const { return _height; }
    GLuint colorTexture() const { return _color; }
    GLuint fbo() const { return _fbo; }

    // The whole target, top row first.
    Image Read() const;

private:
    GLuint _fbo = 0;
    GLuint _color = 0;
    GLuint _depth = 0;
    int _width = 0;
    int _height = 0;
    bool _withDepth = false;
};

} // namespace engine
