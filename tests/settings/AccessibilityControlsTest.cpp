// The button-based camera and throw controls on the HUD of a real match: the
// schemes are chosen on the gameplay page by pointer, the buttons follow at once,
// the camera turns with the hold buttons under two fingers, and the aim buttons
// answer the keyboard's submit.
#include "tests/settings/SettingsFixture.h"

#include "engine/core/Templates.h"
#include "engine/input/Touchscreen.h"
#include "engine/ui/EventSystem.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/Controllers/PlayerInputController.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Accessibility/AccessibilityCameraControl.h"
#include "game/UI/Accessibility/AccessibilityMatchHUD.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Utils/UIHoldButton.h"

namespace vtest {
namespace {

using virel::SettingsPref;

engine::Json HoldButton(const std::string& name, const std::string& type, glm::vec2 at) {
    return {{"name", name},
            {"components",
             {{{"type", "RectTransform"},
               {"fields", {{"anchorMin", {0.5, 0}}, {"anchorMax", {0.5, 0}}, {"anchoredPosition", {at.x, at.y}},
                           {"sizeDelta", {90, 90}}}}},
              {{"type", "Image"}},
              {{"type", type}}}}};
}

class AccessibilityControls : public SettingsMatch {
protected:
    void SetUp() override {
        SettingsMatch::SetUp();
        hud = dynamic_cast<virel::MatchHudCanvas*>(canvases->MatchHudCanvas());
        ASSERT_NE(hud, nullptr);
        engine::Json group = {
            {"name", "Accessibility"},
            {"components",
             {{{"type", "RectTransform"}, {"fields", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}}},
              {{"type", "AccessibilityCameraControl"}, {"fields", {{"_leftButton", "TurnLeft"}, {"_rightButton", "TurnRight"}}}},
              {{"type", "AccessibilityMatchHUD"}, {"fields", {{"_button", "Confirm"}, {"_cancelThrow", "Cancel"}}}}}},
            {"children",
             {HoldButton("TurnLeft", "UIHoldButton", {-520, 300}), HoldButton("TurnRight", "UIHoldButton", {520, 300}),
              HoldButton("Confirm", "UIButton", {420, 160}), HoldButton("Cancel", "UIButton", {-420, 160})}}};
        engine::Templates::Register("test/AccessibilityControls", group);
        controls = engine::Templates::Instantiate(*engine::Templates::Find("test/AccessibilityControls"), hud->transform());
        touch = sim->AddTouchscreen();
        Frames(1);
    }
    // Through the pause menu's gameplay page, as the player switches a scheme.
    void ChooseNextOption(const std::string& row) {
        ClickAt(CentreOf(hud->PauseButton()->gameObject()));
        for (int frame = 0; frame < 60 && Current() != "PauseMenu"; ++frame) {
            Frames(1);
        }
        Click("PauseMenu/Frame/Main/GameplayButton");
        Click("PauseMenu/Frame/Gameplay/" + row + "/Next");
        Click("PauseMenu/Frame/Close");  // back to the main page
        Click("PauseMenu/Frame/Close");  // back to the match
        Frames(1);
        ASSERT_EQ(Current(), "MatchHud");
    }
    bool Active(const char* child) const { return controls->transform()->Find(child)->gameObject()->activeInHierarchy(); }
    glm::vec2 At(const char* child) const { return CentreOf(controls->transform()->Find(child)->gameObject()); }

    virel::MatchHudCanvas* hud = nullptr;
    engine::GameObject* controls = nullptr;
    engine::Touchscreen* touch = nullptr;
};

TEST_F(AccessibilityControls, TheTurnButtonsFollowTheSettingAndTheLastHeldButtonDrives) {
    EXPECT_FALSE(Active("TurnLeft")) << "hidden in the drag scheme";
    ChooseNextOption("CameraControls");
    ASSERT_EQ(SettingsPref::CameraControlType(), virel::CameraControlType::Buttons);
    ASSERT_TRUE(Active("TurnLeft") && Active("TurnRight")) << "shown at once";
    auto* camera = kestrel::Service<virel::CameraController>::Instance();
    auto* turns = controls->GetComponent<virel::AccessibilityCameraControl>();

    sim->BeginTouch(1, At("TurnLeft"));
    Frames(5);
    EXPECT_LT(turns->CurrentDelta(), 0.0f) << "left drives";
    sim->BeginTouch(2, At("TurnRight"));
    Frames(1);
    const float beforeRight = camera->TargetAngle();
    Frames(5);
    EXPECT_GT(turns->CurrentDelta(), 0.0f) << "the button pressed last drives";
    EXPECT_NE(camera->TargetAngle(), beforeRight);
    sim->EndTouch(2, At("TurnRight"));
    Frames(1);
    EXPECT_LT(turns->CurrentDelta(), 0.0f) << "left, still held, drives again";

    ChooseNextOption("CameraControls");  // back to dragging while a finger still holds left
    EXPECT_FALSE(Active("TurnLeft"));
    EXPECT_FALSE(turns->ButtonHeld()) << "the turn stops";
    const float stopped = camera->TargetAngle();
    Frames(5);
    EXPECT_FLOAT_EQ(camera->TargetAngle(), stopped);
    sim->EndTouch(1, At("TurnLeft"));
}

TEST_F(AccessibilityControls, TheAimButtonsShowWithTheButtonSchemeAndAnswerTheKeyboard) {
    EXPECT_FALSE(Active("Confirm"));
    EXPECT_FALSE(Active("Cancel"));
    ChooseNextOption("ThrowControls");
    ASSERT_EQ(SettingsPref::ThrowControlType(), virel::ThrowControlType::Buttons);
    EXPECT_TRUE(Active("Confirm")) << "shown at once";
    EXPECT_TRUE(Active("Cancel"));

    int throws = 0;
    int cancels = 0;
    engine::Subscription throwHeard = virel::PlayerInputController::ThrowBallRequested.Subscribe([&] { ++throws; });
    engine::Subscription cancelHeard = virel::PlayerInputController::CancelThrowRequested.Subscribe([&] { ++cancels; });
    engine::EventSystem::current()->SetSelectedGameObject(controls->transform()->Find("Confirm")->gameObject());
    sim->PressKey(engine::Key::Enter);
    Frames(1);
    sim->ReleaseKey(engine::Key::Enter);
    Frames(1);
    EXPECT_EQ(throws, 1) << "submit on the confirm button asks for the throw";
    engine::EventSystem::current()->SetSelectedGameObject(controls->transform()->Find("Cancel")->gameObject());
    sim->PressKey(engine::Key::Enter);
    Frames(1);
    sim->ReleaseKey(engine::Key::Enter);
    Frames(1);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(throws, 1);
}

} // namespace
} // namespace vtest
