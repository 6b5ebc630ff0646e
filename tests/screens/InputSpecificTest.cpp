// The interface's input-specific parts: pointer and gamepad content, gamepad
// families in images and inline icons, objects shown while the selection is in a
// part of the interface, gamepad scrolling and the menu cursor's frame.
#include "tests/screens/ScreensFixture.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/UI/InputSpecific/GamepadScroll.h"
#include "game/UI/InputSpecific/MenuCursor.h"

namespace vtest {
namespace {

using virel::GamepadType;
using virel::VirelInput;

engine::Json Box(const std::string& name, engine::Json components = engine::Json::array(),
                 engine::Json children = engine::Json::array()) {
    if (!components.is_array()) {
        components = engine::Json::array();
    }
    if (!children.is_array()) {
        children = engine::Json::array();
    }
    components.insert(components.begin(), engine::Json{{"type", "RectTransform"},
                                                       {"fields", {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}},
                                                                   {"sizeDelta", {100, 40}}}}});
    return {{"name", name}, {"components", components}, {"children", children}};
}

class InputSpecific : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        engine::Json root = {
            {"name", "Ui"},
            {"components", {{{"type", "Canvas"}}, {{"type", "GraphicRaycaster"}},
                            {{"type", "GamepadSpriteAssets"},
                             {"fields", {{"_xbox", "XboxIcons"}, {"_playStation", "PadIcons"}, {"_switch", "SwitchIcons"}}}},
                            {{"type", "InputSpecificObjects"},
                             {"fields", {{"_pointer", {"Pointer"}}, {"_gamepad", {"Gamepad"}}, {"_xbox", {"Xbox"}},
                                         {"_playStation", {"PlayStation"}}, {"_switch", {"Switch"}}}}},
                            {{"type", "CursorSpecificObjects"},
                             {"fields", {{"_entries", {{{"ObjectToEnable", "Hint"}, {"RequiredCursorParent", "Menu"}}}}}}}}},
            {"children",
             {Box("Pointer"), Box("Gamepad"), Box("Xbox"), Box("PlayStation"), Box("Switch"), Box("Hint"),
              Box("Icon", {{{"type", "Image"}},
                           {{"type", "GamepadSpecificImage"},
                            {"fields", {{"_xbox", "Interface/Circle"}, {"_playStation", "Interface/Ring"},
                                        {"_switch", "Interface/Knob"}}}}}),
              Box("Prompt", {{{"type", "Text"}}, {{"type", "GamepadTextSprites"}}}),
              Box("Menu", {}, {Box("Play", {{{"type", "Image"}}, {{"type", "Button"}}})}),
              Box("Elsewhere", {{{"type", "Image"}}, {{"type", "Button"}}})}}};
        engine::Templates::Register("test/InputSpecific", root);
        ui = engine::Templates::Instantiate(*engine::Templates::Find("test/InputSpecific"));
        Frames(1);
    }
    bool Active(const char* name) const { return ui->transform()->Find(name)->gameObject()->activeSelf(); }
    engine::GameObject* Child(const char* path) const { return ui->transform()->Find(path)->gameObject(); }
    engine::GameObject* ui = nullptr;
};

TEST_F(InputSpecific, PointerAndGamepadContentAndFamiliesSwapAtOnce) {
    EXPECT_TRUE(Active("Pointer"));
    EXPECT_FALSE(Active("Gamepad"));
    EXPECT_TRUE(Active("Xbox"));
    EXPECT_FALSE(Active("PlayStation"));
    auto* icon = Child("Icon")->GetComponent<engine::ui::Image>();
    auto* prompt = Child("Prompt")->GetComponent<engine::ui::Text>();
    EXPECT_EQ(icon->sprite()->name, "Interface/Circle");
    EXPECT_EQ(prompt->spriteSheet(), "XboxIcons");

    VirelInput::ForceGamepadModeForTests(true);
    EXPECT_FALSE(Active("Pointer"));
    EXPECT_TRUE(Active("Gamepad"));

    VirelInput::SetGamepadType(GamepadType::PlayStation);
    EXPECT_FALSE(Active("Xbox"));
    EXPECT_TRUE(Active("PlayStation"));
    EXPECT_EQ(icon->sprite()->name, "Interface/Ring");
    EXPECT_EQ(prompt->spriteSheet(), "PadIcons");
    VirelInput::SetGamepadType(GamepadType::Switch);
    EXPECT_TRUE(Active("Switch"));
    EXPECT_EQ(icon->sprite()->name, "Interface/Knob");
    EXPECT_EQ(prompt->spriteSheet(), "SwitchIcons");
    VirelInput::ForceGamepadModeForTests(false);
}

TEST_F(InputSpecific, AHintShowsOnlyWhileTheSelectionIsInsideItsPart) {
    engine::EventSystem* events = engine::EventSystem::current();
    Frames(1);
    EXPECT_FALSE(Active("Hint")) << "nothing selected";
    events->SetSelectedGameObject(Child("Menu/Play"));
    Frames(1);
    EXPECT_TRUE(Active("Hint"));
    events->SetSelectedGameObject(Child("Elsewhere"));
    Frames(1);
    EXPECT_FALSE(Active("Hint"));
}

TEST_F(InputSpecific, GamepadScrollingIgnoresSmallInputAndMovesBySensitivityPerContentHeight) {
    engine::Json view = Box("View", {{{"type", "ScrollRect"}, {"fields", {{"content", "Content"}, {"scrollSensitivity", 1}}}},
                                     {{"type", "GamepadScroll"}}},
                            {Box("Content")});
    view["children"][0]["components"][0]["fields"]["sizeDelta"] = {100, 600};
    engine::Templates::Register("test/View", view);
    engine::GameObject* object = engine::Templates::Instantiate(*engine::Templates::Find("test/View"), ui->transform());
    Frames(1);
    auto* scroll = object->GetComponent<virel::GamepadScroll>();
    auto* rect = object->GetComponent<engine::ui::ScrollRect>();
    rect->SetVerticalNormalizedPosition(0.5f);
    const float start = rect->verticalNormalizedPosition();
    scroll->Scroll(0.05f, 1.0f / 60.0f);
    EXPECT_FLOAT_EQ(rect->verticalNormalizedPosition(), start) << "below the dead zone";
    scroll->Scroll(1.0f, 1.0f / 60.0f);
    EXPECT_NEAR(rect->verticalNormalizedPosition() - start, 1.0f / 600.0f, 1e-5f);
    for (int i = 0; i < 2000; ++i) {
        scroll->Scroll(1.0f, 1.0f / 60.0f);
    }
    EXPECT_FLOAT_EQ(rect->verticalNormalizedPosition(), 1.0f) << "kept within the view";
}

TEST_F(InputSpecific, TheMenuCursorFramesTheSelectionInGamepadModeAndHidesForAMoveFrame) {
    engine::Json cursor = {{"name", "Cursor"},
                           {"components", {{{"type", "MenuCursor"},
                                            {"fields", {{"_canvas", "Canvas"}, {"_cursor", "Canvas/Frame"},
                                                        {"_standardGroup", "Canvas/Frame/Full"},
                                                        {"_singleArrowGroup", "Canvas/Frame/Arrow"}}}}}},
                           {"children", {{{"name", "Canvas"},
                                          {"components", {{{"type", "Canvas"}, {"fields", {{"sortingOrder", 50}}}}}},
                                          {"children", {Box("Frame", {}, {Box("Full"), Box("Arrow")})}}}}}};
    engine::Templates::Register("test/Cursor", cursor);
    auto* menu = engine::Templates::Instantiate(*engine::Templates::Find("test/Cursor"))->GetComponent<virel::MenuCursor>();
    canvases = nullptr;
    MakeCanvasManager();
    canvases->ShowLobby();  // a menu: the menu actions are on
    engine::EventSystem::current()->SetSelectedGameObject(Child("Menu/Play"));
    Frames(1);
    EXPECT_FALSE(menu->CursorCanvas()->enabled()) << "hidden outside gamepad mode";

    VirelInput::ForceGamepadModeForTests(true);
    engine::EventSystem::current()->SetSelectedGameObject(Child("Menu/Play"));
    Frames(1);
    EXPECT_FALSE(menu->CursorCanvas()->enabled()) << "the frame of a move stays hidden";
    Frames(1);
    EXPECT_TRUE(menu->CursorCanvas()->enabled());
    auto* frame = menu->CursorCanvas()->transform()->Find("Frame")->gameObject()->GetComponent<engine::ui::RectTransform>();
    EXPECT_NEAR(frame->anchorMin().x, 350.0f / 800.0f, 1e-3f) << "the selected control's left edge, normalised";
    EXPECT_NEAR(frame->anchorMax().y, 320.0f / 600.0f, 1e-3f);

    Child("Menu/Play")->AddComponent("GamepadCursorOptions");
    Frames(1);
    EXPECT_TRUE(menu->CursorCanvas()->transform()->Find("Frame/Arrow")->gameObject()->activeSelf());
    EXPECT_FALSE(menu->CursorCanvas()->transform()->Find("Frame/Full")->gameObject()->activeSelf());
    VirelInput::ForceGamepadModeForTests(false);
    Frames(1);
    EXPECT_FALSE(menu->CursorCanvas()->enabled());
}

} // namespace
} // namespace vtest
