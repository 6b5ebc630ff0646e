// The button-based camera and throw controls on the HUD of a real match: the
// schemes are chosen on the gameplay page by pointer, the buttons follow at once,
// the camera turns with the hold buttons under two fingers, and the aim buttons
// answer the keyboard's submit.
#include "tests/settings/SettingsFixture.h"

#include "engine/core/Templates.h"
#include "engine/input/Touchscreen.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/Controllers/TouchInputController.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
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

namespace vtest {
namespace {

// The buttons the HUD itself carries, driven by the mouse through a whole button-based throw.
TEST_F(AccessibilityControls, TheHudsOwnButtonsAimCancelAndThrowAndTurnTheCamera) {
    engine::GameObject* shipped = hud->AccessibilityControls();
    ASSERT_NE(shipped, nullptr);
    auto part = [&](const char* name) { return shipped->transform()->Find(name)->gameObject(); };
    EXPECT_FALSE(part("ConfirmThrowButton")->activeInHierarchy()) << "hidden in the drag scheme";
    EXPECT_FALSE(part("TurnLeftButton")->activeInHierarchy());
    ChooseNextOption("ThrowControls");
    ASSERT_TRUE(part("ConfirmThrowButton")->activeInHierarchy());
    ASSERT_TRUE(part("CancelThrowButton")->activeInHierarchy());

    auto* touchController = kestrel::ServiceOrNull<virel::TouchInputController>();
    ASSERT_NE(touchController, nullptr);
    virel::PawnHandler* heroine = FirstOf(virel::Team::Team1);
    auto screenOf = [](glm::vec3 world) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return glm::vec2(screen.x, screen.y);
    };
    int throwsBeforeAnyAim = 0;
    engine::Subscription thrown = board->OnPawnThrowBall.Subscribe(
        [&](virel::PawnHandler*, const virel::ThrowAimData&, virel::IBallThrowFX*) { ++throwsBeforeAnyAim; });
    ClickAt(CentreOf(part("ConfirmThrowButton")));
    Frames(5);
    EXPECT_EQ(throwsBeforeAnyAim, 0) << "confirm with no pawn able to throw does nothing";
    EXPECT_EQ(board->SelectedPawn(), nullptr);
    thrown.Reset();
    ClickAt(screenOf(heroine->transform()->position()));
    ASSERT_EQ(board->SelectedPawn(), heroine);
    const virel::TilePos ball{3, 3};
    ClickAt(screenOf(glm::vec3(ball.x, 0.0f, ball.y)));
    ASSERT_TRUE(RunUntil([&] { return heroine->MapPos() == ball && !board->MovementOnBoardInProgress() &&
                                      !touchController->MovementHappeningOnBoard(); }, 600));
    ASSERT_TRUE(heroine->IsHoldingBall());
    Frames(2);
    ASSERT_TRUE(hud->StartAimGroup()->activeInHierarchy()) << "the start-aim button offers the throw";

    using Aiming = virel::TouchInputController::AimingState;
    ClickAt(CentreOf(hud->StartAimButton()->gameObject()));
    ASSERT_EQ(touchController->CurrentAimingState(), Aiming::InAimingPoseHold);
    ClickAt(CentreOf(part("CancelThrowButton")));
    EXPECT_EQ(touchController->CurrentAimingState(), Aiming::Nothing) << "the cancel button ends the aim";
    EXPECT_TRUE(heroine->IsHoldingBall());

    int throws = 0;
    board->OnPawnThrowBallComplete.Add([&](virel::PawnHandler* thrower) { throws += thrower == heroine; });
    ClickAt(CentreOf(hud->StartAimButton()->gameObject()));
    ASSERT_EQ(touchController->CurrentAimingState(), Aiming::InAimingPoseHold);
    ClickAt(CentreOf(part("ConfirmThrowButton")));
    ASSERT_TRUE(RunUntil([&] { return throws == 1; }, 900)) << "the confirm button throws the drawn aim";

    ChooseNextOption("CameraControls");
    ASSERT_TRUE(part("TurnRightButton")->activeInHierarchy());
    auto* camera = kestrel::Service<virel::CameraController>::Instance();
    const float before = camera->TargetAngle();
    sim->MoveMouse(CentreOf(part("TurnRightButton")));
    Frames(1);
    sim->Press(mouse->leftButton());
    Frames(10);
    EXPECT_GT(camera->TargetAngle(), before) << "holding the right button turns the camera right";
    sim->Release(mouse->leftButton());
    Frames(1);
    const float released = camera->TargetAngle();
    Frames(5);
    EXPECT_FLOAT_EQ(camera->TargetAngle(), released);
}

} // namespace
} // namespace vtest
