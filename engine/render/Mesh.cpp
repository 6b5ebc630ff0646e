#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/core/Debug.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Versions come from one counter, so a mesh made at the address of a freed one never looks current.
std::atomic<std::uint64_t> g_nextVersion{1};

// Collects vertices and triangles; triangles are turned to the winding the renderer expects,
// judged against the normals, and slivers (the poles of a sphere) are dropped.
class MeshBuilder {
public:
    std::uint32_t Vertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
        _positions.push_back(position);
        _normals.push_back(normal);
        _uv.push_back(uv);
        return static_cast<std::uint32_t>(_positions.size() - 1);
    }

    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3 face = glm::cross(_positions[b] - _positions[a], _positions[c] - _positions[a]);
        if (glm::dot(face, face) < 1e-14f) {
            return;
        }
        if (glm::dot(face, _normals[a] + _normals[b] + _normals[c]) < 0.0f) {
            std::swap(b, c);
        }
        _triangles.insert(_triangles.end(), {a, b, c});
    }

    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    Mesh Build(const char* name) {
        Mesh mesh(name);
        mesh.SetVertices(std::move(_positions));
        mesh.SetNormals(std::move(_normals));
        mesh.SetUV(std::move(_uv));
        mesh.SetTriangles(std::move(_triangles));
        return mesh;
    }

private:
    std::vector<glm::vec3> _positions;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec2> _uv;
    std::vector<std::uint32_t> _triangles;
};

// One ring of a surface of revolution about y.
struct Ring {
    float y;
    float radius;
    glm::vec2 normal;  // (radial, y) part of the normal
    float v;
};

void AddRevolution(MeshBuilder& builder, const std::vector<Ring>& rings, int slices) {
    std::vector<std::uint32_t> previous;
    for (const Ring& ring : rings) {
        std::vector<std::uint32_t> current;
        for (int j = 0; j <= slices; ++j) {
            const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
            const float c = std::cos(phi);
            const float s = std::sin(phi);
            const glm::vec3 position(ring.radius * c, ring.y, ring.radius * s);
            const glm::vec3 normal = glm::normalize(glm::vec3(ring.normal.x * c, ring.normal.y, ring.normal.x * s));
            current.push_back(builder.Vertex(position, normal, glm::vec2(static_cast<float>(j) / slices, ring.v)));
        }
        if (!previous.empty()) {
            for (int j = 0; j < slices; ++j) {
                builder.Quad(previous[j], previous[j + 1], current[j + 1], current[j]);
            }
        }
        previous = std::move(current);
    }
}

void AddDisc(MeshBuilder& builder, float y, float radius, float normalY, int slices) {
    const glm::vec3 normal(0.0f, normalY, 0.0f);
    const std::uint32_t center = builder.Vertex(glm::vec3(0.0f, y, 0.0f), normal, glm::vec2(0.5f));
    std::vector<std::uint32_t> rim;
    for (int j = 0; j <= slices; ++j) {
        const float phi = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(slices);
        const float c = std::cos(phi);
        const float s = std::sin(phi);
        rim.push_back(builder.Vertex(glm::vec3(radius * c, y, radius * s), normal, glm::vec2(0.5f + 0.5f * c, 0.5f + 0.5f * s)));
    }
    for (int j = 0; j < slices; ++j) {
        builder.Triangle(center, rim[j], rim[j + 1]);
    }
}

struct BuiltinEntry {
    const char* name;
    Mesh (*make)();
};

const BuiltinEntry kBuiltins[] = {
    {"Cube", [] { return Mesh::CreateBox(); }},
    {"Sphere", [] { return Mesh::CreateSphere(); }},
    {"Cylinder", [] { return Mesh::CreateCylinder(); }},
    {"Capsule", [] { return Mesh::CreateCapsule(); }},
    {"Plane", [] { return Mesh::CreatePlane(); }},
    {"Quad", [] { return Mesh::CreateQuad(); }},
    {"FacetSphere", [] { return Mesh::FlatShaded(Mesh::CreateSphere(0.5f, 8, 6), "FacetSphere"); }},
    {"FacetCylinder", [] { return Mesh::FlatShaded(Mesh::CreateCylinder(0.5f, 2.0f, 8), "FacetCylinder"); }},
    {"FacetCapsule", [] { return Mesh::FlatShaded(Mesh::CreateCapsule(0.5f, 2.0f, 8, 2), "FacetCapsule"); }},
    {"Cone", [] { return Mesh::FlatShaded(Mesh::CreateCone(), "Cone"); }},
    {"Gem", [] { return Mesh::FlatShaded(Mesh::CreateGem(), "Gem"); }},
};

} // namespace

void Mesh::Touch() {
    _version = g_nextVersion.fetch_add(1);
}

void Mesh::SetVertices(std::vector<glm::vec3> vertices) {
    _vertices = std::move(vertices);
    if (_normals.size() != _vertices.size()) {
        _normals.clear();
    }
    if (_uv.size() != _vertices.size()) {
        _uv.clear();
    }
    for (std::uint32_t index : _triangles) {
        if (index >= _vertices.size()) {
            _triangles.clear();
            break;
        }
    }
    if (_vertices.empty()) {
        _bounds = Bounds{};
    } else {
        glm::vec3 lo = _vertices.front();
        glm::vec3 hi = lo;
        for (const glm::vec3& v : _vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        _bounds.SetMinMax(lo, hi);
    }
    Touch();
}

void Mesh::SetNormals(std::vector<glm::vec3> normals) {
    if (!normals.empty() && normals.size() != _vertices.size()) {
        Debug::LogError("Mesh '" + _name + "': " + std::to_string(normals.size()) + " normals for " +
                        std::to_string(_vertices.size()) + " vertices");
        return;
    }
    _normals = std::move(normals);
    Touch();
}

void Mesh::SetUV(std::vector<glm::vec2> uv) {
    if (!uv.empty() && uv.size() != _vertices.size()) {
        Debug::LogError("Mesh '" + _name + "': " + std::to_string(uv.size()) + " uv for " +
                        std::to_string(_vertices.size()) + " vertices");
        return;
    }
    _uv = std::move(uv);
    Touch();
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> triangles) {
    if (triangles.size() % 3 != 0) {
        Debug::LogError("Mesh '" + _name + "': triangle list of " + std::to_string(triangles.size()) +
                        " indices is not a multiple of 3");
        return false;
    }
    for (std::uint32_t index : triangles) {
        if (index >= _vertices.size()) {
            Debug::LogError("Mesh '" + _name + "': triangle index " + std::to_string(index) + " is out of range");
            return false;
        }
    }
    _triangles = std::move(triangles);
    Touch();
    return true;
}

void Mesh::RecalculateNormals() {
    std::vector<glm::vec3> normals(_vertices.size(), glm::vec3(0.0f));
    for (std::size_t i = 0; i + 2 < _triangles.size(); i += 3) {
        const std::uint32_t a = _triangles[i];
        const std::uint32_t b = _triangles[i + 1];
        const std::uint32_t c = _triangles[i + 2];
        const glm::vec3 face = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (glm::vec3& n : normals) {
        const float length = glm::length(n);
        n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    _normals = std::move(normals);
    Touch();
}

void Mesh::Clear() {
    _vertices.clear();
    _normals.clear();
    _uv.clear();
    _triangles.clear();
    _bounds = Bounds{};
    Touch();
}

std::shared_ptr<const Mesh> Mesh::Builtin(std::string_view name) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> made;
    std::lock_guard lock(mutex);
    if (auto it = made.find(name); it != made.end()) {
        return it->second;
    }
    for (const BuiltinEntry& entry : kBuiltins) {
        if (name == entry.name) {
            auto mesh = std::make_shared<const Mesh>(entry.make());
            made.emplace(entry.name, mesh);
            return mesh;
        }
    }
    return nullptr;
}

std::vector<std::string> Mesh::BuiltinNames() {
    std::vector<std::string> names;
    for (const BuiltinEntry& entry : kBuiltins) {
        names.emplace_back(entry.name);
    }
    return names;
}

Mesh Mesh::CreateBox(const glm::vec3& size) {
    MeshBuilder builder;
    const glm::vec3 half = size * 0.5f;
    // Each face: its normal and a tangent; the second tangent makes (u, v, n) turn the right way.
    const glm::vec3 faces[6][2] = {
        {{1, 0, 0}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}},  {{0, 0, -1}, {-1, 0, 0}},
    };
    for (const auto& face : faces) {
        const glm::vec3 n = face[0];
        const glm::vec3 u = face[1];
        const glm::vec3 v = glm::cross(n, u);
        const glm::vec3 c = n * half;
        const glm::vec3 du = u * half;
        const glm::vec3 dv = v * half;
        // u runs to the left of someone facing the side, so the texture's u goes along -u.
        const std::uint32_t a = builder.Vertex(c - du - dv, n, {1, 0});
        const std::uint32_t b = builder.Vertex(c + du - dv, n, {0, 0});
        const std::uint32_t d = builder.Vertex(c + du + dv, n, {0, 1});
        const std::uint32_t e = builder.Vertex(c - du + dv, n, {1, 1});
        builder.Quad(a, b, d, e);
    }
    return builder.Build("Cube");
}

Mesh Mesh::CreateSphere(float radius, int slices, int stacks) {
    slices = std::max(3, slices);
    stacks = std::max(2, stacks);
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        const float theta = kPi * static_cast<float>(i) / static_cast<float>(stacks);
        const float s = std::sin(theta);
        const float c = std::cos(theta);
        rings.push_back({radius * c, radius * s, {s, c}, 1.0f - static_cast<float>(i) / stacks});
    }
    MeshBuilder builder;
    AddRevolution(builder, rings, slices);
    return builder.Build("Sphere");
}

Mesh Mesh::CreateCylinder(float radius, float height, int slices) {
    slices = std::max(3, slices);
    const float half = height * 0.5f;
    MeshBuilder builder;
    AddRevolution(builder, {{half, radius, {1, 0}, 1.0f}, {-half, radius, {1, 0}, 0.0f}}, slices);
    AddDisc(builder, half, radius, 1.0f, slices);
    AddDisc(builder, -half, radius, -1.0f, slices);
    return builder.Build("Cylinder");
}

Mesh Mesh::CreateCapsule(float radius, float height, int slices, int capStacks) {
    slices = std::max(3, slices);
    capStacks = std::max(1, capStacks);
    const float body = std::max(0.0f, height * 0.5f - radius);
    const float total = 2.0f * (body + radius);
    std::vector<Ring> rings;
    // Top cap from the pole down to the equator, then the bottom cap from its equator to the pole.
    for (int half = 0; half < 2; ++half) {
        const float offset = half == 0 ? body : -body;
        for (int i = 0; i <= capStacks; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(capStacks);
            const float theta = (half == 0 ? t : 1.0f + t) * kPi * 0.5f;
            const float s = std::sin(theta);
            const float c = std::cos(theta);
            const float y = offset + radius * c;
            rings.push_back({y, radius * s, {s, c}, (y + total * 0.5f) / total});
        }
    }
    MeshBuilder builder;
    AddRevolution(builder, rings, slices);
    return builder.Build("Capsule");
}

Mesh Mesh::CreatePlane(float width, float depth, int cells) {
    cells = std::max(1, cells);
    MeshBuilder builder;
    const glm::vec3 up(0, 1, 0);
    std::vector<std::uint32_t> grid;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            const float u = static_cast<float>(x) / cells;
            const float v = static_cast<float>(z) / cells;
            grid.push_back(builder.Vertex(glm::vec3((u - 0.5f) * width, 0.0f, (v - 0.5f) * depth), up, {u, v}));
        }
    }
    const int row = cells + 1;
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            builder.Quad(grid[z * row + x], grid[z * row + x + 1], grid[(z + 1) * row + x + 1], grid[(z + 1) * row + x]);
        }
    }
    return builder.Build("Plane");
}

Mesh Mesh::CreateQuad(float width, float height) {
    MeshBuilder builder;
    const glm::vec3 n(0, 0, -1);
    const float w = width * 0.5f;
    const float h = height * 0.5f;
    const std::uint32_t a = builder.Vertex({-w, -h, 0}, n, {0, 0});
    const std::uint32_t b = builder.Vertex({w, -h, 0}, n, {1, 0});
    const std::uint32_t c = builder.Vertex({w, h, 0}, n, {1, 1});
    const std::uint32_t d = builder.Vertex({-w, h, 0}, n, {0, 1});
    builder.Quad(a, b, c, d);
    return builder.Build("Quad");
}

Mesh Mesh::CreateCone(float radius, float height, int slices) {
    slices = std::max(3, slices);
    const float half = height * 0.5f;
    const float slant = std::sqrt(radius * radius + height * height);
    const glm::vec2 side(height / slant, radius / slant);
    MeshBuilder builder;
    AddRevolution(builder, {{half, 0.0f, side, 1.0f}, {-half, radius, side, 0.0f}}, slices);
    AddDisc(builder, -half, radius, -1.0f, slices);
    return builder.Build("Cone");
}

Mesh Mesh::CreateGem(float radius) {
    MeshBuilder builder;
    const glm::vec3 top(0.0f, radius, 0.0f);
    const glm::vec3 bottom(0.0f, -radius, 0.0f);
    const glm::vec3 rim[4] = {{radius, 0, 0}, {0, 0, radius}, {-radius, 0, 0}, {0, 0, -radius}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3& a = rim[i];
        const glm::vec3& b = rim[(i + 1) % 4];
        for (const glm::vec3& tip : {top, bottom}) {
            const glm::vec3 n = glm::normalize(a + b + tip);
            builder.Triangle(builder.Vertex(tip, n, {0.5f, tip.y > 0 ? 1.0f : 0.0f}), builder.Vertex(a, n, {0, 0.5f}),
                             builder.Vertex(b, n, {1, 0.5f}));
        }
    }
    return builder.Build("Gem");
}

Mesh Mesh::FlatShaded(const Mesh& mesh, std::string name) {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<std::uint32_t> triangles;
    const auto& v = mesh.vertices();
    const auto& t = mesh.triangles();
    const bool hasUV = mesh.uv().size() == v.size();
    positions.reserve(t.size());
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const glm::vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        const glm::vec3 n = glm::normalize(face);
        for (int k = 0; k < 3; ++k) {
            triangles.push_back(static_cast<std::uint32_t>(positions.size()));
            positions.push_back(v[t[i + k]]);
            normals.push_back(n);
            uv.push_back(hasUV ? mesh.uv()[t[i + k]] : glm::vec2(0.0f));
        }
    }
    Mesh flat(std::move(name));
    flat.SetVertices(std::move(positions));
    flat.SetNormals(std::move(normals));
    flat.SetUV(std::move(uv));
    flat.SetTriangles(std::move(triangles));
    return flat;
}

} // namespace engine
