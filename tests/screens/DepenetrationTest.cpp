#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/UI/Utils/UIBlockerCapsule.h"
#include "game/UI/Utils/UIBlockerRect.h"
#include "game/UI/Utils/UIDepenetration.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

using virel::UIDepenetration;
using Capsule = UIDepenetration::Capsule2D;
using engine::Rect;

TEST(UIDepenetration, RectBlockersPushAlongTheShorterWayOut) {
    const Rect blocker(0, 0, 100, 100);
    struct Case {
        const char* name;
        Rect element;
        glm::vec2 push;  // subtracted from the element
    };
    const Case cases[] = {
        {"right edge 10 in, top edge 30 in: out to the left", Rect(-40, -20, 50, 50), {10, 0}},
        {"equal reaches in x and y: along y", Rect(-30, -30, 50, 50), {0, 20}},
        {"equal travel to either side: out at the right", Rect(40, -200, 20, 500), {-60, 0}},
        {"equal travel up or down: out at the top", Rect(-200, 40, 500, 20), {0, -60}},
        {"overlap below 0.1 square pixels: no push", Rect(99.95f, 0, 10, 1), {0, 0}},
        {"the element's own blocker: no push", blocker, {0, 0}},
        {"apart: no push", Rect(150, 150, 10, 10), {0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec2 push = UIDepenetration::RectPenetration(c.element, blocker);
        EXPECT_NEAR(push.x, c.push.x, 1e-4f) << c.name;
        EXPECT_NEAR(push.y, c.push.y, 1e-4f) << c.name;
    }
}

TEST(UIDepenetration, CapsulesKeepTheRectangleTheirRadiusAwayFromTheAxis) {
    // An upright axis from (0, 0) to (0, 100), screen radius 20.
    const Capsule axis{{0, 0}, {0, 100}, 20};
    struct Case {
        const char* name;
        Rect element;
        float inflate;
        glm::vec2 push;
        float distance;
    };
    const Case cases[] = {
        {"15 px away: moved 5 further", Rect(15, 40, 30, 20), 0, {-5, 0}, 0},
        {"30 px away: untouched, 10 px gap", Rect(30, 40, 30, 20), 0, {0, 0}, 10},
        {"30 px away with inflate 15: moved 5", Rect(30, 40, 30, 20), 15, {-5, 0}, 0},
        {"edge on the axis: moved the radius straight away", Rect(0, 40, 30, 20), 0, {-20, 0}, 0},
        {"left of the axis: moved left", Rect(-45, 40, 30, 20), 0, {5, 0}, 0},
        {"across the axis: out the nearer side", Rect(-10, 40, 40, 20), 0, {-30, 0}, 0},
        {"above the top end: pushed up", Rect(-5, 110, 10, 10), 0, {0, -10}, 0},
    };
    for (const Case& c : cases) {
        const glm::vec2 push = UIDepenetration::CapsulePenetration(c.element, axis, c.inflate);
        EXPECT_NEAR(push.x, c.push.x, 1e-3f) << c.name;
        EXPECT_NEAR(push.y, c.push.y, 1e-3f) << c.name;
        EXPECT_NEAR(UIDepenetration::CapsuleDistance(c.element, axis, c.inflate), c.distance, 1e-3f) << c.name;
        if (push != glm::vec2(0.0f)) {
            const Rect moved(c.element.x - push.x, c.element.y - push.y, c.element.width, c.element.height);
            EXPECT_NEAR(UIDepenetration::CapsuleDistance(moved, axis, c.inflate), 0.0f, 1e-3f) << c.name;
            EXPECT_NEAR(glm::length(UIDepenetration::CapsulePenetration(moved, axis, c.inflate)), 0.0f, 1e-3f)
                << c.name << ": once moved it stays";
        }
    }
}

TEST(UIDepenetration, ACapsuleWhoseEndsShareAPixelIsACircleOfFourPoints) {
    const UIDepenetration::QuantizedRectCorners corners = UIDepenetration::Quantize(Rect(10, 10, 20, 20));
    const UIDepenetration::Hull circle =
        UIDepenetration::ConstructConvexMinkowskiHull(corners, Capsule{{0.2f, 0.1f}, {0.4f, -0.3f}, 5});
    EXPECT_EQ(circle.count, 4);
    const UIDepenetration::Hull segment =
        UIDepenetration::ConstructConvexMinkowskiHull(corners, Capsule{{0, 0}, {40, 50}, 5});
    EXPECT_EQ(segment.count, 6);
    // Corners round halves to the even neighbour.
    const UIDepenetration::QuantizedRectCorners rounded = UIDepenetration::Quantize(Rect(0.5f, 1.5f, 2.0f, 2.0f));
    EXPECT_EQ(rounded.Corner0, glm::vec2(0, 2));
    EXPECT_EQ(rounded.Corner1, glm::vec2(2, 4));
}

class BlockersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Window::SetHeadlessSize(800, 600);
        canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::ui::Canvas>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Window::SetHeadlessSize(1280, 720);
    }
    // An element at (x, y) from the bottom left of the screen, pivot at its bottom left.
    engine::ui::RectTransform* Element(const std::string& name, Rect rect) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->transform()->SetParent(canvas->transform(), false);
        auto* xform = object->AddComponent<engine::ui::RectTransform>();
        xform->Set(glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(rect.x, rect.y),
                   glm::vec2(rect.width, rect.height));
        return xform;
    }
    engine::ui::Canvas* canvas = nullptr;
};

TEST_F(BlockersTest, SummedPushesOfEnabledRectBlockersOnLayouts) {
    engine::ui::RectTransform* bubble = Element("Bubble", Rect(100, 100, 50, 50));
    Frames(1);
    EXPECT_EQ(UIDepenetration::GetSummedDepenetrationVector(bubble, 0.0f), glm::vec3(0.0f)) << "no blockers";

    bubble->gameObject()->AddComponent<virel::UIBlockerRect>();  // the bubble's own blocker
    auto* right = Element("Right", Rect(140, 0, 200, 300))->gameObject()->AddComponent<virel::UIBlockerRect>();
    Frames(1);
    EXPECT_EQ(UIDepenetration::GetSummedDepenetrationVector(bubble, 0.0f), glm::vec3(-10, 0, 0));

    auto* left = Element("Left", Rect(-90, 0, 200, 300))->gameObject()->AddComponent<virel::UIBlockerRect>();
    Frames(1);
    EXPECT_EQ(UIDepenetration::GetSummedDepenetrationVector(bubble, 0.0f), glm::vec3(0, 0, 0))
        << "blockers on opposite sides cancel";

    right->SetEnabled(false);
    EXPECT_EQ(UIDepenetration::GetSummedDepenetrationVector(bubble, 0.0f), glm::vec3(10, 0, 0));
    left->gameObject()->SetActive(false);
    EXPECT_EQ(UIDepenetration::GetSummedDepenetrationVector(bubble, 0.0f), glm::vec3(0.0f));
    EXPECT_EQ(virel::UIBlockerRect::All().size(), 1u);
}

TEST_F(BlockersTest, CapsulesAreProjectedThroughTheMainCameraAndTheirPushesAdd) {
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(3.0f);  // 600 px for 6 world units: 100 px a unit
    cameraObject->transform()->SetPosition(glm::vec3(0, 0, -10));

    engine::GameObject* pawn = engine::GameObject::Create("Pawn");
    auto* capsule = pawn->AddComponent<virel::UIBlockerCapsule>();
    capsule->Height = 2.0f;
    capsule->Radius = 0.2f;  // axis from y -0.8 to 0.8 at x 0: screen x 400, y 220..380, radius 20 px
    engine::ui::RectTransform* bubble = Element("Bubble", Rect(415, 280, 40, 30));
    Frames(1);
    const glm::vec3 once = UIDepenetration::GetSummedDepenetrationVector(bubble, 0.0f);
    // The screen radius is a little under 20 px: the side offset is not normalised again off the view axis.
    EXPECT_NEAR(once.x, 5.0f, 0.1f);
    EXPECT_NEAR(once.y, 0.0f, 0.05f);
    EXPECT_NEAR(UIDepenetration::GetDistanceFromCapsule(capsule, bubble, 0.0f), 0.0f, 1e-3f);

    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<virel::UIBlockerCapsule>()->Radius = 0.2f;
    Frames(1);
    const glm::vec3 twice = UIDepenetration::GetSummedDepenetrationVector(bubble, 0.0f);
    EXPECT_NEAR(twice.x, 10.0f, 0.2f) << "two capsules overlapping the element add";

    bubble->SetAnchoredPosition(glm::vec2(430, 280));
    EXPECT_NEAR(UIDepenetration::GetDistanceFromCapsule(capsule, bubble, 0.0f), 10.0f, 0.1f);
}

} // namespace
} // namespace vtest
