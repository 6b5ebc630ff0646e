#include <gtest/gtest.h>

#include <vector>

#include "engine/render/gl/DrawList.h"
#include "engine/render/gl/StreamGeometry.h"

namespace {

using engine::DrawItem;

DrawItem Item(int order, float depth, bool transparent) {
    DrawItem item;
    item.order = order;
    item.depth = depth;
    item.transparent = transparent;
    return item;
}

std::vector<int> Orders(const std::vector<DrawItem>& items) {
    std::vector<int> orders;
    for (const DrawItem& item : items) {
        orders.push_back(item.order);
    }
    return orders;
}

TEST(DrawOrder, OpaqueFrontToBackThenTransparentBackToFront) {
    std::vector<DrawItem> items = {Item(0, 5, true), Item(1, 9, false), Item(2, 2, false), Item(3, 8, true),
                                   Item(4, 1, true), Item(5, 4, false)};
    engine::SortDrawItems(items);
    EXPECT_EQ(Orders(items), (std::vector<int>{2, 5, 1, 3, 0, 4}));
}

TEST(DrawOrder, EqualDepthsKeepTheGatheringOrder) {
    std::vector<DrawItem> items = {Item(0, 3, true), Item(1, 3, false), Item(2, 3, true), Item(3, 3, false),
                                   Item(4, 3, false)};
    engine::SortDrawItems(items);
    EXPECT_EQ(Orders(items), (std::vector<int>{1, 3, 4, 0, 2}));
}

TEST(StreamGeometry, RibbonsRunFromStartToEndWidthAndFaceTheEye) {
    engine::StreamGeometry out;
    engine::RibbonView view;
    view.eye = glm::vec3(0, 0, -10);
    engine::AppendRibbon(out, {{-2, 0, 0}, {0, 0, 0}, {0, 0, 0}, {2, 0, 0}}, false, 1.0f, 0.2f,
                         engine::Color(1, 0, 0, 1), engine::Color(0, 0, 1, 0.5f), view);
    ASSERT_EQ(out.vertices.size(), 6u) << "the repeated point is dropped";
    EXPECT_EQ(out.indices.size(), 12u);
    // Across the line, in the plane facing the eye.
    EXPECT_NEAR(glm::distance(out.vertices[0].position, out.vertices[1].position), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(out.vertices[4].position, out.vertices[5].position), 0.2f, 1e-5f);
    EXPECT_NEAR(glm::distance(out.vertices[2].position, out.vertices[3].position), 0.6f, 1e-5f) << "half way";
    EXPECT_NEAR(std::abs(out.vertices[0].position.y - out.vertices[1].position.y), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(out.vertices[0].position.z, 0.0f);
    EXPECT_EQ(out.vertices[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(out.vertices[5].color, glm::vec4(0, 0, 1, 0.5f));
    EXPECT_FLOAT_EQ(out.vertices[2].uv.x, 0.5f);

    engine::StreamGeometry none;
    engine::AppendRibbon(none, {{1, 1, 1}, {1, 1, 1}}, false, 1, 1, engine::Color(), engine::Color(), view);
    EXPECT_TRUE(none.empty()) << "a line without length draws nothing";
}

TEST(StreamGeometry, ClosedRibbonsMeetWhereTheyStarted) {
    engine::StreamGeometry out;
    engine::RibbonView view;
    view.orthographic = true;
    view.forward = glm::vec3(0, -1, 0);
    engine::AppendRibbon(out, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, true, 0.1f, 0.1f, engine::Color(),
                         engine::Color(), view);
    ASSERT_EQ(out.vertices.size(), 10u);
    EXPECT_NEAR(glm::distance(out.vertices[0].position, out.vertices[8].position), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::distance(out.vertices[1].position, out.vertices[9].position), 0.0f, 1e-6f);
    for (const auto& v : out.vertices) {
        EXPECT_FLOAT_EQ(v.position.y, 0.0f) << "seen from above, the ribbon lies flat";
    }
}

float Area(const engine::StreamGeometry& g) {
    float area = 0.0f;
    for (std::size_t i = 0; i < g.indices.size(); i += 3) {
        const glm::vec3 a = g.vertices[g.indices[i]].position;
        const glm::vec3 b = g.vertices[g.indices[i + 1]].position;
        const glm::vec3 c = g.vertices[g.indices[i + 2]].position;
        area += 0.5f * glm::length(glm::cross(b - a, c - a));
    }
    return area;
}

TEST(StreamGeometry, RectanglesCoverTheirAreaLessTheRoundedCorners) {
    constexpr float kPi = 3.14159265f;
    struct Case {
        float width, height, radius, area, tolerance;
    };
    const Case cases[] = {
        {2.0f, 1.0f, 0.0f, 2.0f, 1e-5f},
        {2.0f, 1.0f, 0.25f, 2.0f - (4.0f - kPi) * 0.0625f, 2e-3f},
        {2.0f, 1.0f, 9.0f, 2.0f - (4.0f - kPi) * 0.25f, 8e-3f},  // clamped to half the height; arcs are polygons
        {0.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        engine::StreamGeometry out;
        engine::AppendRectangle(out, glm::mat4(1.0f), c.width, c.height, c.radius, engine::Color());
        EXPECT_NEAR(Area(out), c.area, c.tolerance) << c.width << "x" << c.height << " r " << c.radius;
    }
}

} // namespace
