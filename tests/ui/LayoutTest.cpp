// Layout groups and size fitters, laid out by the canvas system before drawing.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"

namespace {

using engine::ui::RectTransform;

class Layout : public vtest::UiTest {
protected:
    void SetUp() override {
        vtest::UiTest::SetUp();
        _canvas = MakeCanvas("Canvas");
    }
    // Lower left and upper right on screen, relative to the screen centre.
    static std::pair<glm::vec2, glm::vec2> Box(const RectTransform* rect) {
        const auto corners = rect->GetWorldCorners();
        const glm::vec2 centre = Screen({0, 0});
        return {glm::vec2(corners[0]) - centre, glm::vec2(corners[2]) - centre};
    }
    RectTransform* Child(RectTransform* parent, const std::string& name, float preferredWidth, float preferredHeight,
                         float flexibleWidth = -1.0f) {
        RectTransform* rect = MakeRect(name, parent->transform(), {0, 0}, {10, 10});
        auto* element = rect->gameObject()->AddComponent<engine::ui::LayoutElement>();
        element->SetPreferredWidth(preferredWidth);
        element->SetPreferredHeight(preferredHeight);
        element->SetFlexibleWidth(flexibleWidth);
        return rect;
    }
    engine::ui::Canvas* _canvas = nullptr;
};

TEST_F(Layout, AVerticalGroupStacksItsChildrenWithPaddingAndSpacing) {
    RectTransform* column = MakeRect("Column", _canvas->transform(), {0, 0}, {200, 400});
    auto* group = column->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
    group->SetPadding({10, 10, 20, 0});
    group->SetSpacing(5.0f);
    group->SetChildForceExpandHeight(false);
    RectTransform* a = Child(column, "A", 50, 40);
    RectTransform* b = Child(column, "B", 50, 60);
    RectTransform* hidden = Child(column, "Hidden", 50, 60);
    hidden->gameObject()->SetActive(false);
    RectTransform* c = Child(column, "C", 50, 30);
    Frames(1);
    // The column spans -100..100 x -200..200; children fill the inner width and stack from the top.
    EXPECT_EQ(Box(a), std::make_pair(glm::vec2(-90, 140), glm::vec2(90, 180)));
    EXPECT_EQ(Box(b), std::make_pair(glm::vec2(-90, 75), glm::vec2(90, 135)));
    EXPECT_EQ(Box(c), std::make_pair(glm::vec2(-90, 40), glm::vec2(90, 70))) << "an inactive child takes no room";
    EXPECT_FLOAT_EQ(group->preferredHeight(), 20 + 40 + 5 + 60 + 5 + 30);

    // Switching a child on, or a new child, is laid out in the next frame without any call.
    hidden->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_EQ(Box(c), std::make_pair(glm::vec2(-90, -25), glm::vec2(90, 5)));
    group->SetChildAlignment(engine::ui::TextAnchor::LowerCenter);
    Frames(1);
    EXPECT_FLOAT_EQ(Box(c).first.y, -200.0f) << "aligned to the bottom";
}

TEST_F(Layout, AHorizontalRowSharesSurplusByFlexibleWeightAndSqueezesToMinimum) {
    RectTransform* row = MakeRect("Row", _canvas->transform(), {0, 0}, {400, 50});
    auto* group = row->gameObject()->AddComponent<engine::ui::HorizontalLayoutGroup>();
    group->SetChildForceExpandWidth(false);
    RectTransform* fixed = Child(row, "Fixed", 100, 50);
    RectTransform* one = Child(row, "One", 50, 50, 1.0f);
    RectTransform* three = Child(row, "Three", 50, 50, 3.0f);
    Frames(1);
    // 200 left over: 50 to the first flexible child, 150 to the second.
    EXPECT_FLOAT_EQ(fixed->rect().width, 100.0f);
    EXPECT_FLOAT_EQ(one->rect().width, 100.0f);
    EXPECT_FLOAT_EQ(three->rect().width, 200.0f);
    EXPECT_FLOAT_EQ(Box(three).second.x, 200.0f);

    fixed->gameObject()->GetComponent<engine::ui::LayoutElement>()->SetMinWidth(20.0f);
    row->SetSizeDelta({110, 50});  // less than the preferred 200: between minimum (20) and preferred
    Frames(1);
    EXPECT_FLOAT_EQ(fixed->rect().width, 20.0f + 80.0f * (110.0f - 20.0f) / 180.0f);
}

TEST_F(Layout, AFitterSizesAPanelToItsGroupAndAGridPlacesCellsInRows) {
    RectTransform* panel = MakeRect("Panel", _canvas->transform(), {0, 0}, {100, 100});
    panel->SetPivot({0.5f, 1.0f});
    auto* group = panel->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
    group->SetChildForceExpandHeight(false);
    auto* fitter = panel->gameObject()->AddComponent<engine::ui::ContentSizeFitter>();
    fitter->SetVerticalFit(engine::ui::ContentSizeFitter::FitMode::PreferredSize);
    Child(panel, "A", 10, 30);
    Child(panel, "B", 10, 50);
    Frames(1);
    EXPECT_FLOAT_EQ(panel->rect().height, 80.0f);
    Child(panel, "C", 10, 20);
    Frames(1);
    EXPECT_FLOAT_EQ(panel->rect().height, 100.0f) << "a new child grows it in the next frame";

    RectTransform* grid = MakeRect("Grid", _canvas->transform(), {0, 0}, {250, 300});
    auto* cells = grid->gameObject()->AddComponent<engine::ui::GridLayoutGroup>();
    cells->SetCellSize({100, 50});
    cells->SetSpacing({10, 10});
    std::vector<RectTransform*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(MakeRect("Cell" + std::to_string(i), grid->transform(), {0, 0}, {1, 1}));
    }
    Frames(1);
    // Two columns fit in 250; cells fill rows from the upper left.
    EXPECT_EQ(Box(items[0]), std::make_pair(glm::vec2(-125, 100), glm::vec2(-25, 150)));
    EXPECT_EQ(Box(items[1]), std::make_pair(glm::vec2(-15, 100), glm::vec2(85, 150)));
    EXPECT_EQ(Box(items[4]), std::make_pair(glm::vec2(-125, -20), glm::vec2(-25, 30)));
    cells->SetConstraint(engine::ui::GridLayoutGroup::Constraint::FixedRowCount);
    cells->SetConstraintCount(1);
    Frames(1);
    EXPECT_FLOAT_EQ(cells->preferredWidth(), 5 * 110.0f - 10.0f);
}

TEST_F(Layout, NothingIsLaidOutAgainWhenNothingChanged) {
    RectTransform* column = MakeRect("Column", _canvas->transform(), {0, 0}, {0, 0});
    column->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20});
    column->gameObject()->AddComponent<engine::ui::VerticalLayoutGroup>();
    RectTransform* a = Child(column, "A", 50, 40);
    Frames(2);
    const int before = engine::ui::LayoutRebuilder::rebuildCount();
    Frames(5);
    EXPECT_EQ(engine::ui::LayoutRebuilder::rebuildCount(), before);
    engine::Window::SetHeadlessSize(1024, 768);
    Frames(1);
    EXPECT_GT(engine::ui::LayoutRebuilder::rebuildCount(), before) << "a stretched group resized by the screen";
    EXPECT_FLOAT_EQ(a->rect().width, 1024.0f - 20.0f);
}

} // namespace
