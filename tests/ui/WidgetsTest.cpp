// Selectables driven through the simulated pointer and keyboard: navigation,
// toggles, sliders, dropdowns and scroll views.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/input/Keyboard.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

namespace {

using engine::GameObject;
using engine::Key;
using engine::ui::Navigation;
using engine::ui::RectTransform;
using engine::ui::Selectable;

class Widgets : public vtest::UiTest {
protected:
    void SetUp() override {
        vtest::UiTest::SetUp();
        _keyboard = _sim->AddKeyboard();
        _canvas = MakeCanvas("Canvas");
    }
    void Tap(Key key) {
        _sim->PressKey(key);
        Frames(1);
        _sim->ReleaseKey(key);
        Frames(1);
    }
    GameObject* selected() const { return _events->currentSelectedGameObject(); }

    engine::Keyboard* _keyboard = nullptr;
    engine::ui::Canvas* _canvas = nullptr;
};

TEST_F(Widgets, ArrowKeysNavigateByTheTable) {
    // A 3 x 3 keypad, 100 apart, plus one button far to the right on the middle row.
    engine::ui::Button* keys[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            keys[row][column] = MakeButton("Key" + std::to_string(row) + std::to_string(column), _canvas->transform(),
                                           {-100.0f + 100.0f * column, 100.0f - 100.0f * row}, {80, 80}, nullptr);
        }
    }
    engine::ui::Button* far = MakeButton("Far", _canvas->transform(), {350, 0}, {80, 80}, nullptr);
    Frames(1);
    struct Step {
        GameObject* from;
        Key key;
        GameObject* to;
    };
    const Step steps[] = {
        {keys[1][1]->gameObject(), Key::UpArrow, keys[0][1]->gameObject()},
        {keys[1][1]->gameObject(), Key::DownArrow, keys[2][1]->gameObject()},
        {keys[1][1]->gameObject(), Key::LeftArrow, keys[1][0]->gameObject()},
        {keys[1][1]->gameObject(), Key::RightArrow, keys[1][2]->gameObject()},
        {keys[1][2]->gameObject(), Key::RightArrow, far->gameObject()},
        {keys[0][0]->gameObject(), Key::UpArrow, keys[0][0]->gameObject()},  // nothing above: stays
        {keys[2][2]->gameObject(), Key::RightArrow, far->gameObject()},      // the nearest to the right, not only in line
        {far->gameObject(), Key::LeftArrow, keys[1][2]->gameObject()},
    };
    for (const Step& step : steps) {
        _events->SetSelectedGameObject(step.from);
        Tap(step.key);
        EXPECT_EQ(selected(), step.to) << step.from->name() << " then key " << static_cast<int>(step.key);
    }

    // Explicit navigation goes where it says; a disabled target or mode None is skipped over.
    Navigation explicitNav;
    explicitNav.mode = Navigation::Mode::Explicit;
    explicitNav.selectOnDown = keys[0][2];
    keys[1][1]->SetNavigation(explicitNav);
    _events->SetSelectedGameObject(keys[1][1]->gameObject());
    Tap(Key::DownArrow);
    EXPECT_EQ(selected(), keys[0][2]->gameObject());
    Tap(Key::LeftArrow);
    EXPECT_EQ(selected(), keys[0][1]->gameObject()) << "automatic again from there";
    keys[0][0]->SetInteractable(false);
    Tap(Key::LeftArrow);
    EXPECT_EQ(selected(), keys[1][0]->gameObject()) << "the disabled one is passed over for the nearest below it";

    Navigation rowOnly;
    rowOnly.mode = Navigation::Mode::Horizontal;
    rowOnly.wrapAround = true;
    keys[2][2]->SetNavigation(rowOnly);
    _events->SetSelectedGameObject(keys[2][2]->gameObject());
    Tap(Key::UpArrow);
    EXPECT_EQ(selected(), keys[2][2]->gameObject()) << "a horizontal control ignores up";
    far->SetInteractable(false);
    Tap(Key::RightArrow);
    EXPECT_EQ(selected(), keys[2][0]->gameObject()) << "wrapping round to the far end of the row";
}

TEST_F(Widgets, HoldingAnArrowRepeatsAfterADelayAndSubmitPressesTheSelection) {
    int clicks = 0;
    std::vector<engine::ui::Button*> row;
    for (int i = 0; i < 6; ++i) {
        row.push_back(MakeButton("B" + std::to_string(i), _canvas->transform(), {-250.0f + 100.0f * i, 0}, {80, 80}, &clicks));
    }
    Frames(1);
    _events->SetSelectedGameObject(row[0]->gameObject());
    _sim->PressKey(Key::RightArrow);
    Frames(1);
    EXPECT_EQ(selected(), row[1]->gameObject());
    Frames(20);  // a third of a second: still the first step
    EXPECT_EQ(selected(), row[1]->gameObject());
    Frames(15);  // past half a second: repeats every 0.1 s
    EXPECT_EQ(selected(), row[2]->gameObject());
    _sim->ReleaseKey(Key::RightArrow);
    Frames(1);
    Tap(Key::Enter);
    EXPECT_EQ(clicks, 1);
    const float selectedTint = row[2]->colors().selectedColor.r;
    EXPECT_LT(row[2]->targetGraphic()->drawnColor().r, selectedTint - 0.02f) << "submit shows the press";
    Frames(20);
    EXPECT_NEAR(row[2]->targetGraphic()->drawnColor().r, selectedTint, 1e-4f) << "then the selection again";
}

TEST_F(Widgets, TogglesInAGroupKeepOneOn) {
    auto* group = _canvas->gameObject()->AddComponent<engine::ui::ToggleGroup>();
    std::vector<engine::ui::Toggle*> toggles;
    std::vector<int> changes(3, 0);
    for (int i = 0; i < 3; ++i) {
        engine::ui::Image* box = MakeImage("Toggle" + std::to_string(i), _canvas->transform(), {-100.0f + 100.0f * i, 0}, {60, 60});
        engine::ui::Image* check = MakeImage("Check", box->transform(), {0, 0}, {40, 40});
        auto* toggle = box->gameObject()->AddComponent<engine::ui::Toggle>();
        toggle->SetGraphic(check);
        toggle->SetGroup(group);
        toggle->onValueChanged().Add([&changes, i](bool) { ++changes[i]; });
        toggles.push_back(toggle);
    }
    Frames(1);
    EXPECT_TRUE(toggles[0]->isOn()) << "a group that needs one switches the first on";
    Click(Screen({100, 0}));
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    Click(Screen({100, 0}));
    EXPECT_TRUE(toggles[2]->isOn()) << "the one that is on stays on";
    Frames(10);
    EXPECT_FLOAT_EQ(toggles[0]->graphic()->drawnColor().a, 0.0f) << "its check faded out";
    EXPECT_FLOAT_EQ(toggles[2]->graphic()->drawnColor().a, 1.0f);

    group->SetAllowSwitchOff(true);
    Click(Screen({100, 0}));
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(changes, (std::vector<int>{2, 0, 2}));
}

TEST_F(Widgets, ASliderFollowsClicksDragsAndArrowKeys) {
    RectTransform* track = MakeRect("Slider", _canvas->transform(), {0, 0}, {400, 40});
    auto* slider = track->gameObject()->AddComponent<engine::ui::Slider>();
    track->gameObject()->AddComponent<engine::ui::Image>();
    RectTransform* fillArea = MakeRect("FillArea", track->transform(), {0, 0}, {0, 0});
    fillArea->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    RectTransform* fill = MakeImage("Fill", fillArea->transform(), {0, 0}, {0, 0})->rectTransform();
    RectTransform* handle = MakeImage("Handle", fillArea->transform(), {0, 0}, {30, 50})->rectTransform();
    slider->SetFillRect(fill);
    slider->SetHandleRect(handle);
    float heard = -1.0f;
    slider->onValueChanged().Add([&heard](float value) { heard = value; });
    Frames(1);

    Click(Screen({100, 0}));
    EXPECT_NEAR(slider->value(), 0.75f, 1e-4f);
    EXPECT_NEAR(heard, 0.75f, 1e-4f);
    EXPECT_NEAR(fill->GetWorldCorners()[2].x, 500.0f, 1e-3f) << "the fill ends at the value";
    EXPECT_NEAR(handle->GetWorldCorners()[0].x + 15.0f, 500.0f, 1e-3f) << "the handle stands at the value";

    // Grabbing the handle 10 px right of its middle keeps that grip.
    Drag(Screen({110, 0}), Screen({-90, 0}));
    EXPECT_NEAR(slider->value(), 0.25f, 1e-4f);
    Drag(Screen({-90, 0}), Screen({-600, 0}));
    EXPECT_FLOAT_EQ(slider->value(), 0.0f) << "clamped at the start";

    slider->SetMaxValue(10.0f);
    slider->SetWholeNumbers(true);
    slider->SetValue(4.4f);
    EXPECT_FLOAT_EQ(slider->value(), 4.0f);
    _events->SetSelectedGameObject(slider->gameObject());
    Tap(Key::RightArrow);
    Tap(Key::RightArrow);
    EXPECT_FLOAT_EQ(slider->value(), 6.0f);
    slider->SetDirection(engine::ui::Slider::Direction::RightToLeft);
    Tap(Key::RightArrow);
    EXPECT_FLOAT_EQ(slider->value(), 5.0f) << "right to left: the right arrow lowers it";
}

class ScrollView : public Widgets {
protected:
    // A 300 x 200 viewport over a 300 x 1000 column, its top at the viewport's top.
    void SetUp() override {
        Widgets::SetUp();
        RectTransform* view = MakeImage("Scroll", _canvas->transform(), {0, 0}, {300, 200})->rectTransform();
        view->gameObject()->AddComponent<engine::ui::RectMask>();
        _scroll = view->gameObject()->AddComponent<engine::ui::ScrollRect>();
        _content = MakeRect("Content", view->transform(), {0, 0}, {0, 1000});
        _content->Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000});
        _scroll->SetContent(_content);
        _scroll->SetHorizontal(false);
        _button = MakeButton("Row", _content->transform(), {0, 0}, {200, 60}, &_clicks);
        _button->rectTransform()->Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -20}, {200, 60});
        Frames(1);
    }
    float y() const { return _content->anchoredPosition().y; }

    engine::ui::ScrollRect* _scroll = nullptr;
    RectTransform* _content = nullptr;
    engine::ui::Button* _button = nullptr;
    int _clicks = 0;
};

TEST_F(ScrollView, DraggingMovesTheContentAndCancelsTheRowsClick) {
    EXPECT_FLOAT_EQ(_scroll->verticalNormalizedPosition(), 1.0f) << "starts at the top";
    MoveMouse(Screen({0, 50}));
    PressMouse();
    for (int i = 1; i <= 10; ++i) {
        MoveMouse(Screen({0, 50.0f + 15.0f * i}));
    }
    // The first 15 pixels lifted the pointer past the drag threshold; from there the content follows it exactly.
    EXPECT_NEAR(y(), 135.0f, 1e-3f);
    ReleaseMouse();
    EXPECT_EQ(_clicks, 0) << "the row under the finger is not clicked by a drag";
    const float released = y();
    Frames(10);
    EXPECT_GT(y(), released + 10.0f) << "it glides on after the release";
    const float gliding = y();
    Frames(300);
    const float rest = y();
    EXPECT_GT(rest, gliding);
    Frames(10);
    EXPECT_FLOAT_EQ(y(), rest) << "and comes to rest";
    EXPECT_FLOAT_EQ(_scroll->velocity().y, 0.0f);
    EXPECT_NEAR(_scroll->verticalNormalizedPosition(), 1.0f - rest / 800.0f, 1e-4f);
}

TEST_F(ScrollView, PastTheTopItStretchesThenSpringsBack) {
    _scroll->SetInertia(false);
    Drag(Screen({0, 50}), Screen({0, -150}), 10);
    EXPECT_LT(y(), 0.0f) << "pulled down past the top";
    EXPECT_GT(y(), -200.0f) << "but by less than the pointer moved";
    Frames(60);
    EXPECT_NEAR(y(), 0.0f, 0.5f) << "back at the top within a second";

    _scroll->SetMovementType(engine::ui::ScrollRect::MovementType::Clamped);
    Drag(Screen({0, 50}), Screen({0, -150}), 10);
    EXPECT_FLOAT_EQ(y(), 0.0f) << "a clamped view never passes its edge";
}

TEST_F(ScrollView, AViewBuiltInCodeWhileHiddenKeepsItsContentWhenItWakes) {
    engine::GameObject* hidden = engine::GameObject::Create("Hidden");
    hidden->transform()->SetParent(_canvas->transform(), false);
    hidden->SetActive(false);
    RectTransform* view = MakeRect("LateScroll", hidden->transform(), {0, 0}, {300, 200});
    auto* scroll = view->gameObject()->AddComponent<engine::ui::ScrollRect>();
    RectTransform* content = MakeRect("LateContent", view->transform(), {0, 0}, {300, 1000});
    scroll->SetContent(content);
    hidden->SetActive(true);
    Frames(1);
    EXPECT_EQ(scroll->content(), content) << "waking with no designer path leaves the content set in code";
}

TEST_F(ScrollView, TheWheelAndTheNormalisedPositionScrollIt) {
    _scroll->SetMovementType(engine::ui::ScrollRect::MovementType::Clamped);
    MoveMouse(Screen({0, 0}));
    _sim->Scroll({0, -3});
    Frames(1);
    EXPECT_FLOAT_EQ(y(), 3.0f * _scroll->scrollSensitivity()) << "turning down shows what is below";
    _scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_NEAR(y(), 800.0f, 1e-3f) << "the bottom";
    _scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(y(), 400.0f, 1e-3f);
    std::vector<glm::vec2> heard;
    _scroll->onValueChanged().Add([&heard](glm::vec2 position) { heard.push_back(position); });
    _sim->Scroll({0, 1});
    Frames(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NEAR(heard[0].y, 0.5f + 20.0f / 800.0f, 1e-4f);
}

TEST_F(Widgets, ADropdownOpensItsListAndTakesTheChosenOption) {
    engine::Templates::Register("test/DropdownList", engine::Json::parse(R"({
        "name": "List",
        "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 1],
                                                            "sizeDelta": [0, 150]}},
                       {"type": "Image", "fields": {"color": [0.2, 0.2, 0.2, 1]}}],
        "children": [{"name": "Content", "components": [{"type": "RectTransform", "fields": {
            "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]}}]}]
    })"));
    engine::Templates::Register("test/DropdownItem", engine::Json::parse(R"({
        "name": "Item",
        "components": [{"type": "RectTransform", "fields": {"sizeDelta": [0, 50]}}, {"type": "Image"}, {"type": "Toggle"}]
    })"));
    RectTransform* rect = MakeImage("Speed", _canvas->transform(), {0, 100}, {200, 50})->rectTransform();
    auto* dropdown = rect->gameObject()->AddComponent<engine::ui::Dropdown>();
    dropdown->SetTemplates("test/DropdownList", "test/DropdownItem");
    dropdown->SetOptions({{"Slow", nullptr}, {"Normal", nullptr}, {"Fast", nullptr}});
    int heard = -1;
    dropdown->onValueChanged().Add([&heard](int value) { heard = value; });
    int behind = 0;
    MakeButton("Behind", _canvas->transform(), {0, -100}, {300, 60}, &behind);
    Frames(1);

    Click(Screen({0, 100}));
    ASSERT_TRUE(dropdown->IsExpanded());
    // The list hangs below the dropdown (75..125 from the centre) with 50-high items: the third spans -75..-25.
    Click(Screen({0, -72}));
    EXPECT_EQ(heard, 2) << "the third item, over the button behind";
    EXPECT_EQ(behind, 0) << "the list covers what is behind it";
    Frames(1);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);

    Click(Screen({0, 100}));
    ASSERT_TRUE(dropdown->IsExpanded());
    Click(Screen({300, -250}));
    Frames(1);
    EXPECT_FALSE(dropdown->IsExpanded()) << "a click beside the list closes it";
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(behind, 0) << "and is not a click on what lies behind";
}

TEST_F(Widgets, ANavigationModeBeyondItsRangeIsLoggedAndAutomaticStays) {
    for (const char* mode : {"4294967297", "-1", "5"}) {
        vtest::LogRecorder log;
        GameObject* object = nullptr;
        {
            engine::Engine::BuildScope scope(eng());
            object = engine::Templates::Build(
                engine::Json::parse(std::string(R"({"name": "Button", "components": [{"type": "Selectable", "fields": {"navigation": {"mode": )") +
                                    mode + "}}}]}"),
                "templates/Button.json", _canvas->transform(), nullptr);
        }
        ASSERT_NE(object, nullptr) << mode;
        EXPECT_EQ(object->GetComponent<Selectable>()->navigation().mode, Navigation::Mode::Automatic) << mode;
        EXPECT_TRUE(vtest::AnyContains(log.errors(), std::string("navigation mode ") + mode + " is not 0..4")) << mode;
    }
}

} // namespace
