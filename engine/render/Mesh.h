#pragma once
// Triangle meshes held on the CPU; the GL backend uploads them on first draw
// and again whenever their version changes. The built-in shapes are made in
// code and found by name: "Cube" (1 unit), "Sphere" (diameter 1), "Cylinder"
// and "Capsule" (height 2, diameter 1), "Plane" (10 by 10 in x-z, facing up)
// and "Quad" (1 by 1 in x-y, facing -z, towards a camera looking along +z).
// Low-poly, flat-shaded shapes for figures and props: "FacetSphere" (diameter 1),
// "FacetCylinder" and "FacetCapsule" (height 2, diameter 1, eight sides), "Cone"
// (height 1 about its centre, base diameter 1, apex up) and "Gem" (an
// octahedron of diameter 1).
//
// Winding: seen from the side a face points to, its corners run clockwise in
// our left-handed space (cross(b - a, c - a) points along the normal).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/physics/Bounds.h"

namespace engine {

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }
    void SetName(std::string value) { _name = std::move(value); }

    const std::vector<glm::vec3>& vertices() const { return _vertices; }
    const std::vector<glm::vec3>& normals() const { return _normals; }
    const std::vector<glm::vec2>& uv() const { return _uv; }
    const std::vector<std::uint32_t>& triangles() const { return _triangles; }

    // Setting vertices keeps normals and uv only when their count still matches.
    void SetVertices(std::vector<glm::vec3> vertices);
    void SetNormals(std::vector<glm::vec3> normals);
    void SetUV(std::vector<glm::vec2> uv);
    // Indices out of range are a logged error; the triangles are then left unchanged.
    bool SetTriangles(std::vector<std::uint32_t> triangles);
    void RecalculateNormals();
    void Clear();

    int vertexCount() const { return static_cast<int>(_vertices.size()); }
    int triangleCount() const { return static_cast<int>(_triangles.size() / 3); }
    const Bounds& bounds() const { return _bounds; }
    // Grows on every change so uploaded copies know when they are stale.
    std::uint64_t version() const { return _version; }

    // A shared built-in mesh by name; null (not logged: the caller knows what it was for) when unknown.
    static std::shared_ptr<const Mesh> Builtin(std::string_view name);
    static std::vector<std::string> BuiltinNames();

    static Mesh CreateBox(const glm::vec3& size = glm::vec3(1.0f));
    static Mesh CreateSphere(float radius = 0.5f, int slices = 24, int stacks = 16);
    static Mesh CreateCylinder(float radius = 0.5f, float height = 2.0f, int slices = 24);
    static Mesh CreateCapsule(float radius = 0.5f, float height = 2.0f, int slices = 24, int capStacks = 8);
    static Mesh CreatePlane(float width = 10.0f, float depth = 10.0f, int cells = 10);
    static Mesh CreateQuad(float width = 1.0f, float height = 1.0f);
    static Mesh CreateCone(float radius = 0.5f, float height = 1.0f, int slices = 8);
    static Mesh CreateGem(float radius = 0.5f);
    // Every triangle its own corners with the face's normal: the faceted look.
    static Mesh FlatShaded(const Mesh& mesh, std::string name);

private:
    void Touch();

    std::string _name;
    std::vector<glm::vec3> _vertices;
    std::vector<glm::vec3> _normals;
    std::vector<glm::vec2> _uv;
    std::vector<std::uint32_t> _triangles;
    Bounds _bounds;
    std::uint64_t _version = 0;
};

} // namespace engine
