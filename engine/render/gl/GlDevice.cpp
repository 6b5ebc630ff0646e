#include "engine/render/gl/GlDevice.h"

#include "engine/core/Debug.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RuntimeTextures.h"
#include "engine/render/gl/ShaderSources.h"

namespace engine {

GlDevice::~GlDevice() { Release(); }

bool GlDevice::Initialize(std::string* error) {
    std::string reason;
    if (!_surface.Build("Surface", shader_sources::kSurfaceVertex, shader_sources::kSurfaceFragment, &reason)) {
        if (error != nullptr) {
            *error = "the surface shader does not build: " + reason;
        }
        return false;
    }
    if (!_decal.Build("Decal", shader_sources::kDecalVertex, shader_sources::kDecalFragment, &reason)) {
        if (error != nullptr) {
            *error = "the decal shader does not build: " + reason;
        }
        return false;
    }
    if (!_canvases.Initialize(&reason)) {
        if (error != nullptr) {
            *error = "the interface shader does not build: " + reason;
        }
        return false;
    }
    if (!_post.Build("Post", shader_sources::kPostVertex, shader_sources::kPostFragment, &reason)) {
        if (error != nullptr) {
            *error = "the full-screen pass does not build: " + reason;
        }
        return false;
    }
    return true;
}

void GlDevice::Release() {
    _canvases.Release();
    _surface.Release();
    _decal.Release();
    _post.Release();
    _colorCopy.Release();
    if (_emptyVao != 0) {
        glDeleteVertexArrays(1, &_emptyVao);
        _emptyVao = 0;
    }
    _meshes.Release();
    _textures.Release();
    _screen.Release();
    _targets.clear();
    if (_depthCopyFbo != 0) {
        glDeleteFramebuffers(1, &_depthCopyFbo);
    }
    if (_depthCopyTexture != 0) {
        glDeleteTextures(1, &_depthCopyTexture);
    }
    _depthCopyFbo = _depthCopyTexture = 0;
    _depthCopyWidth = _depthCopyHeight = 0;
    _hasFrame = false;
}

GlFramebuffer* GlDevice::Target(const RenderTexture& texture) {
    std::unique_ptr<GlFramebuffer>& target = _targets[texture.id()];
    if (!target) {
        target = std::make_unique<GlFramebuffer>();
    }
    if (!target->Ensure(texture.width(), texture.height(), texture.depthBits() > 0)) {
        _targets.erase(texture.id());
        return nullptr;
    }
    return target.get();
}

bool GlDevice::HasTarget(std::uint64_t id) const { return _targets.find(id) != _targets.end(); }

void GlDevice::ReleaseTarget(std::uint64_t id) { _targets.erase(id); }

Image GlDevice::ReadTarget(std::uint64_t id) const {
    auto it = _targets.find(id);
    return it == _targets.end() ? Image{} : it->second->Read();
}

GLuint GlDevice::TextureFor(std::string_view name, bool* found) {
    if (name.empty()) {
        if (found != nullptr) {
            *found = true;
        }
        return _textures.white();
    }
    std::uint64_t revision = 0;
    if (const Image* picture = RuntimeTextures::Find(name, &revision)) {
        if (found != nullptr) {
            *found = true;
        }
        return _textures.Runtime(name, *picture, revision);
    }
    if (const RenderTexture* texture = RenderTexture::FindByName(name)) {
        // A target made here, before any camera drew into it, reads as transparent black.
        if (GlFramebuffer* target = Target(*texture)) {
            if (found != nullptr) {
                *found = true;
            }
            return target->colorTexture();
        }
    }
    return _textures.Get(name, found);
}

GLuint GlDevice::CopyDepth(const GlFramebuffer& source) {
    if (_depthCopyTexture == 0 || _depthCopyWidth != source.width() || _depthCopyHeight != source.height()) {
        if (_depthCopyFbo == 0) {
            glGenFramebuffers(1, &_depthCopyFbo);
        }
        if (_depthCopyTexture != 0) {
            glDeleteTextures(1, &_depthCopyTexture);
        }
        glGenTextures(1, &_depthCopyTexture);
        glBindTexture(GL_TEXTURE_2D, _depthCopyTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, source.width(), source.height(), 0, GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, _depthCopyFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, _depthCopyTexture, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            Debug::LogError("The depth copy for decals cannot be made; decals are not drawn");
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return 0;
        }
        _depthCopyWidth = source.width();
        _depthCopyHeight = source.height();
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source.fbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _depthCopyFbo);
    glBlitFramebuffer(0, 0, source.width(), source.height(), 0, 0, source.width(), source.height(),
                      GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
    source.Bind();
    return _depthCopyTexture;
}

GLuint GlDevice::CopyColor(const GlFramebuffer& source) {
    if (!_colorCopy.valid() || _colorCopy.width() != source.width() || _colorCopy.height() != source.height()) {
        if (!_colorCopy.Ensure(source.width(), source.height(), false)) {
            return 0;
        }
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source.fbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _colorCopy.fbo());
    glBlitFramebuffer(0, 0, source.width(), source.height(), 0, 0, source.width(), source.height(), GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    source.Bind();
    return _colorCopy.colorTexture();
}

void GlDevice::DrawFullscreenTriangle() {
    if (_emptyVao == 0) {
        glGenVertexArrays(1, &_emptyVao);
    }
    glBindVertexArray(_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
}

} // namespace engine
