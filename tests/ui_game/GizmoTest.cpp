// Debug shapes: the lines each helper makes, and nothing at all in the shipped program.
#include <gtest/gtest.h>

#include "engine/io/Application.h"
#include "engine/render/Gizmos.h"
#include "kestrel/core/GizmoUtils.h"
#include "kestrel/core/GizmoUtilsService.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::Gizmos;
using kestrel::GizmoUtils;

class DebugShapes : public vtest::EngineTest {
protected:
    void SetUp() override {
        vtest::EngineTest::SetUp();
        engine::Application::SetDebugBuild(true);
        Frames(1);
    }
    static bool Near(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-4f; }
};

TEST_F(DebugShapes, ArcsCloseExactlyAtTheirAngleInWholeDegreeSteps) {
    GizmoUtils::DrawCircleArc(4, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0f, 100.0f);
    auto lines = Gizmos::lines();
    ASSERT_EQ(lines.size(), 2u) << "one 90 degree step, then the closing piece to 100 degrees";
    EXPECT_TRUE(Near(lines[0].from, {1, 0, 0}));
    EXPECT_TRUE(Near(lines[0].to, {0, 1, 0}));
    EXPECT_TRUE(Near(lines[1].to, {std::cos(glm::radians(100.0f)), std::sin(glm::radians(100.0f)), 0}));
    Gizmos::Clear();

    GizmoUtils::DrawCircle(7, {0, 0, 0}, {0, 0, 1}, {2, 0, 0}, 1.0f);
    EXPECT_EQ(Gizmos::lines().size(), 8u) << "steps of 51 degrees: seven, and 357 to 360";
    Gizmos::Clear();

    GizmoUtils::DrawCircleArc(720, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0f, 10.0f);
    EXPECT_EQ(Gizmos::lines().size(), 11u) << "more sides than degrees: one-degree steps, no division by zero";
    Gizmos::Clear();

    GizmoUtils::DrawCircle(2, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, 1.0f);
    EXPECT_TRUE(Gizmos::lines().empty());
    EXPECT_TRUE(vtest::AnyContains(_log.warnings(), "Attempt to call DrawCircle with less than 2 sides."));
}

TEST_F(DebugShapes, ArrowsRectanglesAndLocatorsDrawTheirEdges) {
    GizmoUtils::DrawArrowFromTo({0, 0, 0}, {0, 2, 0}, {0, 0, 1}, 0.5f);
    const auto arrow = Gizmos::lines();
    ASSERT_EQ(arrow.size(), 3u);
    EXPECT_TRUE(Near(arrow[1].to, {-0.5f, 1.5f, 0}));
    EXPECT_TRUE(Near(arrow[2].to, {0.5f, 1.5f, 0}));
    Gizmos::Clear();

    GizmoUtils::DrawRectangle({0, 0, 0}, 4.0f, 2.0f, {0, 0, 1}, {0, 1, 0});
    const auto box = Gizmos::lines();
    ASSERT_EQ(box.size(), 4u);
    EXPECT_TRUE(Near(box[0].from, {2, -1, 0}) || Near(box[0].from, {-2, -1, 0}));
    Gizmos::Clear();

    Gizmos::SetColor(engine::Color(1, 0, 0, 1));
    GizmoUtils::DrawLocator({1, 1, 1}, 2.0f);
    const auto locator = Gizmos::lines();
    ASSERT_EQ(locator.size(), 2u + 12u);
    EXPECT_EQ(locator[0].color, engine::Color(0, 1, 0, 1)) << "the cross in green";
    EXPECT_EQ(locator[2].color, engine::Color(1, 0, 0, 0.5f)) << "the cube in the previous colour at half opacity";
    EXPECT_EQ(Gizmos::color(), engine::Color(1, 0, 0, 1)) << "and the colour is restored";
}

TEST_F(DebugShapes, TheServiceDrawsQueuedShapesOnceAndTheShippedProgramDrawsNothing) {
    engine::GameObject::Create("Gizmos")->AddComponent<kestrel::GizmoUtilsService>();
    GizmoUtils::DrawLine({0, 0, 0}, {1, 0, 0}, engine::Color(0, 0, 1, 1));
    GizmoUtils::DrawSphere({0, 0, 0}, 1.0f, engine::Color(1, 1, 0, 1));
    Frames(1);
    EXPECT_EQ(Gizmos::lines().size(), 3u * 24u + 1u);
    Frames(1);
    EXPECT_TRUE(Gizmos::lines().empty()) << "queued shapes last one frame";

    engine::Application::SetDebugBuild(false);
    GizmoUtils::DrawLine({0, 0, 0}, {1, 0, 0}, engine::Color(0, 0, 1, 1));
    GizmoUtils::DrawCircle({0, 0, 0}, {0, 0, 1}, 1.0f, 16);
    GizmoUtils::DrawArrowFromTo({0, 0, 0}, {0, 2, 0}, {0, 0, 1}, 0.5f);
    Frames(1);
    EXPECT_TRUE(Gizmos::lines().empty());
    EXPECT_EQ(kestrel::Service<kestrel::GizmoUtilsService>::Instance()->queuedCount(), 0u);
}

} // namespace
