#include "engine/render/gl/GlMeshCache.h"

#include <cstddef>
#include <cstdint>

#include "engine/render/Mesh.h"

namespace engine {

GlMeshCache::~GlMeshCache() { Release(); }

void GlMeshCache::Release() {
    for (auto& [mesh, entry] : _entries) {
        Free(entry);
    }
    _entries.clear();
    Free(_stream);
}

void GlMeshCache::Free(Entry& entry) {
    if (entry.vao != 0) {
        glDeleteVertexArrays(1, &entry.vao);
    }
    if (entry.vbo != 0) {
        glDeleteBuffers(1, &entry.vbo);
    }
    if (entry.ibo != 0) {
        glDeleteBuffers(1, &entry.ibo);
    }
    entry = Entry{};
}

void GlMeshCache::Upload(Entry& entry, const std::vector<GlVertex>& vertices, const std::vector<std::uint32_t>& indices,
                         GLenum usage) {
    if (entry.vao == 0) {
        glGenVertexArrays(1, &entry.vao);
        glGenBuffers(1, &entry.vbo);
        glGenBuffers(1, &entry.ibo);
        glBindVertexArray(entry.vao);
        glBindBuffer(GL_ARRAY_BUFFER, entry.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, entry.ibo);
        const GLsizei stride = sizeof(GlVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, uv)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GlVertex, color)));
    } else {
        glBindVertexArray(entry.vao);
        glBindBuffer(GL_ARRAY_BUFFER, entry.vbo);
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GlVertex)), vertices.data(), usage);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 usage);
    entry.indexCount = static_cast<GLsizei>(indices.size());
}

void GlMeshCache::Draw(const Mesh& mesh) {
    Entry& entry = _entries[&mesh];
    entry.lastUsed = _frame;
    if (entry.vao == 0 || entry.version != mesh.version()) {
        const auto& positions = mesh.vertices();
        const auto& normals = mesh.normals();
        const auto& uv = mesh.uv();
        std::vector<GlVertex> vertices(positions.size());
        for (std::size_t i = 0; i < positions.size(); ++i) {
            vertices[i].position = positions[i];
            vertices[i].normal = i < normals.size() ? normals[i] : glm::vec3(0.0f, 1.0f, 0.0f);
            vertices[i].uv = i < uv.size() ? uv[i] : glm::vec2(0.0f);
        }
        Upload(entry, vertices, mesh.triangles(), GL_STATIC_DRAW);
        entry.version = mesh.version();
    }
    if (entry.indexCount == 0) {
        return;
    }
    glBindVertexArray(entry.vao);
    glDrawElements(GL_TRIANGLES, entry.indexCount, GL_UNSIGNED_INT, nullptr);
}

void GlMeshCache::UploadStream(const std::vector<GlVertex>& vertices, const std::vector<std::uint32_t>& indices) {
    Upload(_stream, vertices, indices, GL_STREAM_DRAW);
}

void GlMeshCache::DrawStream(std::uint32_t firstIndex, std::uint32_t indexCount) {
    if (_stream.vao == 0 || indexCount == 0 || firstIndex + indexCount > static_cast<std::uint32_t>(_stream.indexCount)) {
        return;
    }
    glBindVertexArray(_stream.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(firstIndex) * sizeof(std::uint32_t)));
}

void GlMeshCache::EndFrame(int unusedFrames) {
    ++_frame;
    for (auto it = _entries.begin(); it != _entries.end();) {
        if (_frame - it->second.lastUsed > unusedFrames) {
            Free(it->second);
            it = _entries.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
