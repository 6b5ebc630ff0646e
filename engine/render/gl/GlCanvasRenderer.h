#pragma once
// Draws canvas batches: one vertex buffer per canvas, uploaded again only when
// the batch's revision changed, and one draw call per run of the batch.
// Glyph atlas pages become single-channel textures, uploaded when their
// revision changes.
#include <cstdint>
#include <map>

#include <glm/glm.hpp>

#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlShader.h"

namespace engine {

class GlDevice;

namespace ui {
class Canvas;
struct UiTexture;
}

class GlCanvasRenderer {
public:
    GlCanvasRenderer() = default;
    ~GlCanvasRenderer();
    GlCanvasRenderer(const GlCanvasRenderer&) = delete;
    GlCanvasRenderer& operator=(const GlCanvasRenderer&) = delete;

    bool Initialize(std::string* error);
    void Release();

    // Draws the canvas into the bound target with the given view; `scissor` is the viewport's own
    // rectangle in pixels (x, y, w, h), which clip rectangles stay within. Returns the draw calls made.
    int Draw(GlDevice& device, const ui::Canvas& canvas, const glm::mat4& viewProjection, const glm::ivec4& scissor);

    // Frees the buffers of canvases not drawn since the last call.
    void EndFrame();

    // Buffer uploads so far; tests read it to see that an unchanged canvas is not uploaded again.
    int uploadCount() const { return _uploads; }

private:
    struct Buffers {
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ebo = 0;
        std::uint64_t revision = 0;
        bool uploaded = false;
        bool used = false;
    };
    struct Page {
        GLuint texture = 0;
        std::uint64_t revision = 0;
        int size = 0;
    };

    GLuint TextureFor(GlDevice& device, const ui::UiTexture& texture, bool* coverage);
    GLuint GlyphPage(int page);

    GlShader _shader;
    std::map<std::uint64_t, Buffers> _buffers;
    std::map<int, Page> _pages;
    int _uploads = 0;
};

} // namespace engine
