#pragma once
// What a canvas draws: its vertices in world space (screen pixels for screen
// overlay canvases) and the runs of triangles that share a texture and a clip
// rectangle. The renderer issues one draw call per run.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/Rect.h"

namespace engine {
class Material;
}

namespace engine::ui {

struct UiVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
    // Where the vertex lies in its graphic's rectangle, 0..1 from the lower left (gradient materials read it).
    glm::vec2 uv1{0.0f};
};

// Where a run's texture comes from.
struct UiTexture {
    enum class Kind { White, Named, GlyphPage };
    Kind kind = Kind::White;
    // A texture name (as materials name them) for Named.
    std::string name;
    // The glyph atlas page for GlyphPage; its pixels are coverage, drawn as alpha.
    int page = -1;

    friend bool operator==(const UiTexture&, const UiTexture&) = default;
};

struct UiDrawRun {
    UiTexture texture;
    // A material that replaces the plain interface look (null: none).
    std::shared_ptr<const Material> material;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    // In screen pixels (origin bottom left); only when `clipped`.
    bool clipped = false;
    Rect clip;
};

struct CanvasBatch {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawRun> runs;
    // Bumps on every rebuild, so the renderer uploads only what changed.
    std::uint64_t revision = 0;

    void Clear() {
        vertices.clear();
        indices.clear();
        runs.clear();
    }
};

} // namespace engine::ui
