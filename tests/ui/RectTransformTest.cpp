// Rectangle layout: anchors, pivots and offsets on screen-sized canvases.
#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using engine::ui::RectTransform;

struct LayoutCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    // World corners (lower left, upper right) on an 800 x 600 and a 1920 x 1080 screen.
    glm::vec2 small0, small1, large0, large1;
};

const LayoutCase kCases[] = {
    {"centred, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50},
     {350, 275}, {450, 325}, {910, 515}, {1010, 565}},
    {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40},
     {10, 20}, {790, 580}, {10, 20}, {1910, 1060}},
    {"top right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100},
     {590, 490}, {790, 590}, {1710, 970}, {1910, 1070}},
    {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {-100, 60},
     {50, 5}, {750, 65}, {50, 5}, {1870, 65}},
    {"left middle", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {80, 40},
     {30, 280}, {110, 320}, {30, 520}, {110, 560}},
    {"pivot off centre moves the box, not the anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 50},
     {400, 250}, {500, 300}, {960, 490}, {1060, 540}},
};

class RectLayout : public vtest::UiTest {};

TEST_F(RectLayout, WorldCornersFollowAnchorsAndPivotsAtTwoScreenSizes) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    for (const LayoutCase& c : kCases) {
        RectTransform* rect = MakeRect(c.what, canvas->transform(), c.position, c.size);
        rect->Set(c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);

        engine::Window::SetHeadlessSize(800, 600);
        auto corners = rect->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, c.small0.x, 1e-3f) << c.what;
        EXPECT_NEAR(corners[0].y, c.small0.y, 1e-3f) << c.what;
        EXPECT_NEAR(corners[2].x, c.small1.x, 1e-3f) << c.what;
        EXPECT_NEAR(corners[2].y, c.small1.y, 1e-3f) << c.what;

        engine::Window::SetHeadlessSize(1920, 1080);
        corners = rect->GetWorldCorners();
        EXPECT_NEAR(corners[0].x, c.large0.x, 1e-3f) << c.what;
        EXPECT_NEAR(corners[0].y, c.large0.y, 1e-3f) << c.what;
        EXPECT_NEAR(corners[2].x, c.large1.x, 1e-3f) << c.what;
        EXPECT_NEAR(corners[2].y, c.large1.y, 1e-3f) << c.what;
    }
}

TEST_F(RectLayout, ScaleFactorShrinksTheCanvasInUnitsButNotOnScreen) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    canvas->SetScaleFactor(2.0f);
    RectTransform* rect = MakeRect("Corner", canvas->transform(), {-10, -10}, {200, 100});
    rect->Set({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100});
    EXPECT_EQ(canvas->gameObject()->GetComponent<RectTransform>()->rect().size(), glm::vec2(400, 300));
    const auto corners = rect->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 380.0f, 1e-3f);
    EXPECT_NEAR(corners[0].y, 380.0f, 1e-3f);
    EXPECT_NEAR(corners[2].x, 780.0f, 1e-3f);
    EXPECT_NEAR(corners[2].y, 580.0f, 1e-3f);
}

TEST_F(RectLayout, OffsetsAreTheEdgesFromTheirAnchors) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rect = MakeRect("Stretch", canvas->transform(), {0, 0}, {0, 0});
    rect->Set({0, 0}, {1, 1}, {0.25f, 0.75f}, {0, 0}, {0, 0});
    rect->SetOffsetMin({10, 20});
    rect->SetOffsetMax({-30, -40});
    EXPECT_EQ(rect->offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rect->offsetMax(), glm::vec2(-30, -40));
    EXPECT_EQ(rect->rect().size(), glm::vec2(800 - 40, 600 - 60));
    const auto corners = rect->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 10.0f, 1e-3f);
    EXPECT_NEAR(corners[2].y, 560.0f, 1e-3f);

    rect->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 15.0f, 120.0f);
    const auto edged = rect->GetWorldCorners();
    EXPECT_NEAR(edged[2].x, 785.0f, 1e-3f);
    EXPECT_NEAR(edged[0].x, 665.0f, 1e-3f);
}

TEST_F(RectLayout, ScreenPointsMapToLocalPointsThroughRotationAndScale) {
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rect = MakeRect("Turned", canvas->transform(), {100, 0}, {100, 40});
    rect->transform()->SetLocalRotation(engine::EulerToQuat({0, 0, 90}));
    rect->transform()->SetLocalScale({2, 2, 1});
    // The box is 200 x 80 on screen, turned a quarter: 80 wide and 200 high around (500, 300).
    EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(*rect, {500, 390}, nullptr));
    EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(*rect, {590, 300}, nullptr));
    glm::vec2 local;
    ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(*rect, {500, 300}, nullptr, &local));
    EXPECT_NEAR(local.x, 0.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
}

TEST_F(RectLayout, CameraCanvasFillsTheCameraViewAtItsPlaneDistance) {
    engine::GameObject* eye = engine::GameObject::Create("Eye");
    eye->SetTag("MainCamera");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.0f);
    engine::ui::Canvas* canvas = MakeCanvas("Canvas");
    canvas->SetRenderMode(engine::ui::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(10.0f);
    RectTransform* rect = MakeRect("Box", canvas->transform(), {200, 100}, {100, 100});
    // A point drawn on the canvas shows where an overlay would show it.
    const glm::vec3 world = rect->transform()->TransformPoint(glm::vec3(0.0f));
    const glm::vec3 screen = camera->WorldToScreenPoint(world);
    EXPECT_NEAR(screen.x, 600.0f, 0.05f);
    EXPECT_NEAR(screen.y, 400.0f, 0.05f);
    EXPECT_NEAR(screen.z, 10.0f, 1e-3f);
    EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(*rect, {640, 440}, camera));
    EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(*rect, {660, 400}, camera));
}

} // namespace
