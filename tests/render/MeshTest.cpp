/*
 * Pins down the shape of the built-in meshes and the editing rules of custom ones, using CPU-side
 * data with no window or graphics context. One parameterised test runs over a table of names and
 * expected sizes, and plain tests cover facing, refused input and version numbers. The version
 * ties these together: it must change when a mesh changes, stay put when a change is refused, and
 * differ between two meshes, because uploaded copies are matched by it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Mesh.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::Mesh;

// One row of the table: the name to look up and the full extent of its bounding box, not half of
// it. Flat shapes have zero on one axis, as in {10, 0, 10} for the plane.
struct BuiltinCase {
    const char* name;
    glm::vec3 size;
    bool closed;  // a solid whose normals point away from its centre
};

class BuiltinMeshes : public ::testing::TestWithParam<BuiltinCase> {};

TEST_P(BuiltinMeshes, HaveTheirSizeAndFacesWoundAlongTheirNormals) {
    const BuiltinCase& c = GetParam();
    std::shared_ptr<const Mesh> mesh = Mesh::Builtin(c.name);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name(), c.name);
    // These checks are fatal because the loops below index normals with vertex indices, and a mesh
    // without triangles would pass those loops unnoticed.
    ASSERT_GT(mesh->triangleCount(), 0);
    ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
    ASSERT_EQ(mesh->uv().size(), mesh->vertices().size());
    const glm::vec3 size = mesh->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    EXPECT_NEAR(glm::length(mesh->bounds().center), 0.0f, 1e-4f);

    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& t = mesh->triangles();
    int against = 0;
    int inward = 0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
        // The cross product of two edges gives the direction the winding faces; its sign flips if
        // two corners are swapped.
        const glm::vec3 face = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
        const glm::vec3 normal = n[t[i]] + n[t[i + 1]] + n[t[i + 2]];
        // Zero counts as a failure too, so a degenerate triangle with no area is caught along with
        // a reversed one.
        against += glm::dot(face, normal) <= 0.0f ? 1 : 0;
        const glm::vec3 middle = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
        // The triangle's middle serves as an outward direction because the bounds were just
        // checked to be centred on the origin. A flat shape has no inside, so it is left out.
        inward += c.closed && glm::dot(normal, middle) < 0.0f ? 1 : 0;
    }
    EXPECT_EQ(against, 0) << "triangles wound against their normals would be culled as back faces";
    EXPECT_EQ(inward, 0);
    for (const glm::vec3& normal : n) {
        EXPECT_NEAR(glm::length(normal), 1.0f, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Names, BuiltinMeshes,
                         ::testing::Values(BuiltinCase{"Cube", {1, 1, 1}, true}, BuiltinCase{"Sphere", {1, 1, 1}, true},
                                           BuiltinCase{"Cylinder", {1, 2, 1}, true},
                                           BuiltinCase{"Capsule", {1, 2, 1}, true},
                                           BuiltinCase{"Plane", {10, 0, 10}, false},
                                           BuiltinCase{"Quad", {1, 1, 0}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mesh, FlatShapesFaceTheDocumentedWay) {
    const auto plane = Mesh::Builtin("Plane");
    const auto quad = Mesh::Builtin("Quad");
    ASSERT_TRUE(plane && quad);
    for (const glm::vec3& normal : plane->normals()) {
        EXPECT_EQ(normal, glm::vec3(0, 1, 0));
    }
    for (const glm::vec3& normal : quad->normals()) {
        EXPECT_EQ(normal, glm::vec3(0, 0, -1)) << "a quad faces a camera looking along +z";
    }
}

TEST(Mesh, UnknownNamesAndBadTrianglesAreRefused) {
    vtest::LogRecorder log;
    EXPECT_EQ(Mesh::Builtin("Cub"), nullptr);
    EXPECT_EQ(Mesh::Builtin(""), nullptr);
    EXPECT_EQ(Mesh::Builtin("Cube"), Mesh::Builtin("Cube")) << "built-ins are shared";

    Mesh mesh("Custom");
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // With the corners in the order 0, 2, 1 the triangle faces -z, which the recalculated normal
    // below relies on.
    ASSERT_TRUE(mesh.SetTriangles({0, 2, 1}));
    const auto before = mesh.version();
    // Index 3 is one past the last of three vertices, and the next list has two indices, which is
    // not a whole triangle.
    EXPECT_FALSE(mesh.SetTriangles({0, 1, 3}));
    EXPECT_FALSE(mesh.SetTriangles({0, 1}));
    EXPECT_EQ(mesh.triangles(), (std::vector<std::uint32_t>{0, 2, 1}));
    EXPECT_EQ(mesh.version(), before) << "a refused change must not make uploaded copies stale";
    // The recorder has been listening since before the lookups, so this total covers the four
    // refused calls together.
    EXPECT_EQ(log.errors().size(), 2u);

    mesh.RecalculateNormals();
    ASSERT_EQ(mesh.normals().size(), 3u);
    // cross((0,1,0), (1,0,0)) = (0,0,-1)
    EXPECT_EQ(mesh.normals()[0], glm::vec3(0, 0, -1));
    EXPECT_NE(mesh.version(), before);
}

TEST(Mesh, VersionsNeverRepeatAcrossMeshes) {
    // A mesh made where a freed one lived must not pass for the freed one's upload.
    auto first = std::make_unique<Mesh>(Mesh::CreateBox());
    // The number is copied out before the mesh is freed, since nothing may be read from it
    // afterwards.
    const auto version = first->version();
    first.reset();
    Mesh second = Mesh::CreateBox();
    EXPECT_NE(second.version(), version);
}

} // namespace
