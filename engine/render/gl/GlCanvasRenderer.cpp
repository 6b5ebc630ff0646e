#include "engine/render/gl/GlCanvasRenderer.h"

#include <algorithm>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/Material.h"
#include "engine/render/gl/GlDevice.h"
#include "engine/render/gl/ShaderSources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasBatch.h"
#include "engine/ui/GlyphPages.h"

namespace engine {

namespace {
constexpr const char* kGradientShader = "Virel/UI Colour Gradient";
constexpr const char* kEyelidsShader = "Virel/UI Eyelids";
}

GlCanvasRenderer::~GlCanvasRenderer() { Release(); }

bool GlCanvasRenderer::Initialize(std::string* error) {
    return _shader.Build("Interface", shader_sources::kUiVertex, shader_sources::kUiFragment, error);
}

void GlCanvasRenderer::Release() {
    for (auto& [id, buffers] : _buffers) {
        glDeleteVertexArrays(1, &buffers.vao);
        glDeleteBuffers(1, &buffers.vbo);
        glDeleteBuffers(1, &buffers.ebo);
    }
    _buffers.clear();
    for (auto& [page, entry] : _pages) {
        glDeleteTextures(1, &entry.texture);
    }
    _pages.clear();
    _shader.Release();
}

void GlCanvasRenderer::EndFrame() {
    for (auto it = _buffers.begin(); it != _buffers.end();) {
        if (!it->second.used) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = _buffers.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

GLuint GlCanvasRenderer::GlyphPage(int page) {
    const ui::GlyphPageView view = ui::GlyphPages::View(page);
    if (view.pixels == nullptr || view.size <= 0) {
        return 0;
    }
    Page& entry = _pages[page];
    if (entry.texture != 0 && entry.revision == view.revision && entry.size == view.size) {
        return entry.texture;
    }
    if (entry.texture == 0) {
        glGenTextures(1, &entry.texture);
    }
    glBindTexture(GL_TEXTURE_2D, entry.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, view.size, view.size, 0, GL_RED, GL_UNSIGNED_BYTE, view.pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    entry.revision = view.revision;
    entry.size = view.size;
    return entry.texture;
}

GLuint GlCanvasRenderer::TextureFor(GlDevice& device, const ui::UiTexture& texture, bool* coverage) {
    *coverage = false;
    switch (texture.kind) {
    case ui::UiTexture::Kind::Named:
        return device.TextureFor(texture.name);
    case ui::UiTexture::Kind::GlyphPage:
        if (GLuint page = GlyphPage(texture.page)) {
            *coverage = true;
            return page;
        }
        return device.textures().fallback();
    case ui::UiTexture::Kind::White:
        break;
    }
    return device.textures().white();
}

int GlCanvasRenderer::Draw(GlDevice& device, const ui::Canvas& canvas, const glm::mat4& viewProjection,
                           const glm::ivec4& scissor) {
    const ui::CanvasBatch& batch = canvas.batch();
    if (batch.indices.empty() || !_shader.valid()) {
        return 0;
    }
    Buffers& buffers = _buffers[canvas.GetInstanceID()];
    buffers.used = true;
    if (buffers.vao == 0) {
        glGenVertexArrays(1, &buffers.vao);
        glGenBuffers(1, &buffers.vbo);
        glGenBuffers(1, &buffers.ebo);
        glBindVertexArray(buffers.vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffers.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.ebo);
        const GLsizei stride = sizeof(ui::UiVertex);
        const GLint position = glGetAttribLocation(_shader.program(), "aPosition");
        const GLint uv = glGetAttribLocation(_shader.program(), "aUV");
        const GLint color = glGetAttribLocation(_shader.program(), "aColor");
        glEnableVertexAttribArray(position);
        glVertexAttribPointer(position, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ui::UiVertex, position)));
        glEnableVertexAttribArray(uv);
        glVertexAttribPointer(uv, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ui::UiVertex, uv)));
        glEnableVertexAttribArray(color);
        glVertexAttribPointer(color, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ui::UiVertex, color)));
        const GLint uv1 = glGetAttribLocation(_shader.program(), "aUV1");
        if (uv1 >= 0) {
            glEnableVertexAttribArray(uv1);
            glVertexAttribPointer(uv1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ui::UiVertex, uv1)));
        }
    } else {
        glBindVertexArray(buffers.vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffers.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.ebo);
    }
    if (!buffers.uploaded || buffers.revision != batch.revision) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(ui::UiVertex)),
                     batch.vertices.data(), GL_DYNAMIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indices.size() * sizeof(std::uint32_t)),
                     batch.indices.data(), GL_DYNAMIC_DRAW);
        buffers.revision = batch.revision;
        buffers.uploaded = true;
        ++_uploads;
    }

    glUseProgram(_shader.program());
    glUniformMatrix4fv(_shader.Location("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    const GLint textureLocation = _shader.Location("uTexture");
    const GLint coverageLocation = _shader.Location("uCoverage");
    const GLint tintLocation = _shader.Location("uTint");
    const GLint gradientLocation = _shader.Location("uGradient");
    const GLint gradientStartLocation = _shader.Location("uGradientStart");
    const GLint gradientEndLocation = _shader.Location("uGradientEnd");
    const GLint eyelidsLocation = _shader.Location("uEyelids");
    const GLint opennessLocation = _shader.Location("uOpenness");
    const GLint scaleLocation = _shader.Location("uScale");
    glUniform1i(textureLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_SCISSOR_TEST);
    int calls = 0;
    for (const ui::UiDrawRun& run : batch.runs) {
        if (run.indexCount == 0) {
            continue;
        }
        ui::UiTexture texture = run.texture;
        glm::vec4 tint(1.0f);
        bool gradient = false;
        bool eyelids = false;
        if (run.material != nullptr && run.material->shader() == kEyelidsShader) {
            eyelids = true;
            glUniform1f(opennessLocation, run.material->GetFloat("_openness"));
            glUniform1f(scaleLocation, run.material->GetFloat("_scale"));
        } else if (run.material != nullptr && run.material->shader() == kGradientShader) {
            gradient = true;
            glUniform4fv(gradientStartLocation, 1, glm::value_ptr(run.material->GetColor("_GradientStart").ToVector()));
            glUniform4fv(gradientEndLocation, 1, glm::value_ptr(run.material->GetColor("_GradientEnd").ToVector()));
        } else if (run.material != nullptr) {
            tint = run.material->color().ToVector();
            if (texture.kind == ui::UiTexture::Kind::White && !run.material->mainTexture().empty()) {
                texture.kind = ui::UiTexture::Kind::Named;
                texture.name = run.material->mainTexture();
            }
        }
        bool coverage = false;
        glBindTexture(GL_TEXTURE_2D, TextureFor(device, texture, &coverage));
        glUniform1i(coverageLocation, coverage ? 1 : 0);
        glUniform1i(gradientLocation, gradient ? 1 : 0);
        glUniform1i(eyelidsLocation, eyelids ? 1 : 0);
        glUniform4fv(tintLocation, 1, glm::value_ptr(tint));
        glm::ivec4 clip = scissor;
        if (run.clipped) {
            const int x0 = std::max(scissor.x, static_cast<int>(std::floor(run.clip.x)));
            const int y0 = std::max(scissor.y, static_cast<int>(std::floor(run.clip.y)));
            const int x1 = std::min(scissor.x + scissor.z, static_cast<int>(std::ceil(run.clip.xMax())));
            const int y1 = std::min(scissor.y + scissor.w, static_cast<int>(std::ceil(run.clip.yMax())));
            if (x1 <= x0 || y1 <= y0) {
                continue;
            }
            clip = glm::ivec4(x0, y0, x1 - x0, y1 - y0);
        }
        glScissor(clip.x, clip.y, clip.z, clip.w);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(run.firstIndex) * sizeof(std::uint32_t)));
        ++calls;
    }
    glScissor(scissor.x, scissor.y, scissor.z, scissor.w);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    return calls;
}

} // namespace engine
