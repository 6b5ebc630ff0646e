#pragma once
// An off-screen colour (RGBA8 texture) and depth target. With samples, drawing
// goes into multisampled storage that Resolve() averages into the texture.
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/Image.h"

namespace engine {

class GlFramebuffer {
public:
    GlFramebuffer() = default;
    ~GlFramebuffer();
    GlFramebuffer(const GlFramebuffer&) = delete;
    GlFramebuffer& operator=(const GlFramebuffer&) = delete;

    // Makes or remakes the target at this size; false (and logged) when GL refuses it. A sample
    // count the driver cannot give is lowered to its maximum; multisampled storage it refuses
    // leaves a single-sampled target.
    bool Ensure(int width, int height, bool withDepth, int samples = 0);
    void Release();
    // Binds the framebuffer that drawing goes into.
    void Bind() const;
    // Brings the multisampled picture into the colour texture; nothing when single-sampled.
    void Resolve() const;

    bool valid() const { return _fbo != 0; }
    int width() const { return _width; }
    int height() const { return _height; }
    // 0 when single-sampled.
    int samples() const { return _samples; }
    // The resolved picture.
    GLuint colorTexture() const { return _color; }
    // Where drawing goes (the multisampled storage when there is one).
    GLuint fbo() const { return _msFbo != 0 ? _msFbo : _fbo; }
    // The resolved picture's framebuffer, to read or copy from after Resolve().
    GLuint resolvedFbo() const { return _fbo; }

    // The whole resolved target, top row first.
    Image Read() const;

private:
    bool MakeMultisampled(int width, int height, bool withDepth, int samples);
    void ReleaseMultisampled();

    GLuint _fbo = 0;
    GLuint _color = 0;
    GLuint _depth = 0;
    GLuint _msFbo = 0;
    GLuint _msColor = 0;
    GLuint _msDepth = 0;
    int _samples = 0;
    int _requestedSamples = 0;
    int _width = 0;
    int _height = 0;
    bool _withDepth = false;
};

} // namespace engine
