#pragma once
// GPU copies of meshes, made on first draw and remade when a mesh changes,
// plus one streaming buffer for geometry built every frame (lines, trails,
// shapes, sprites). Copies unused for a while are freed.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl/GlApi.h"

namespace engine {

class Mesh;

struct GlVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 0.0f, -1.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

class GlMeshCache {
public:
    GlMeshCache() = default;
    ~GlMeshCache();
    GlMeshCache(const GlMeshCache&) = delete;
    GlMeshCache& operator=(const GlMeshCache&) = delete;

    // Draws the mesh's triangles with whatever program is bound.
    void Draw(const Mesh& mesh);
    // Geometry built this frame: uploaded once, then drawn by index ranges.
    void UploadStream(const std::vector<GlVertex>& vertices, const std::vector<std::uint32_t>& indices);
    void DrawStream(std::uint32_t firstIndex, std::uint32_t indexCount);
    // Frees copies not drawn in the last `unusedFrames` calls of EndFrame.
    void EndFrame(int unusedFrames = 300);
    void Release();

    std::size_t cachedCount() const { return _entries.size(); }

private:
    struct Entry {
        GLuint vao = 0;
        GLuint vbo = 0;
        GLuint ibo = 0;
        GLsizei indexCount = 0;
        std::uint64_t version = 0;
        long long lastUsed = 0;
    };
    static void Upload(Entry& entry, const std::vector<GlVertex>& vertices, const std::vector<std::uint32_t>& indices,
                       GLenum usage);
    static void Free(Entry& entry);

    std::unordered_map<const Mesh*, Entry> _entries;
    Entry _stream;
    long long _frame = 0;
};

} // namespace engine
