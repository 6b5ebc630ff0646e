// The HUD's actions from the keyboard and the application's return from the background.
#include <gtest/gtest.h>

#include "engine/input/Key.h"
#include "game/Core/Input/VirelInput.h"
#include "tests/hud/HudFixture.h"

namespace vtest {
namespace {

class HudKeys : public HudMatch {
protected:
    void SetUp() override {
        HudMatch::SetUp();
        // The input layer the game starts before its first scene.
        virel::VirelInput::ResetForTests();
        virel::VirelInput::Bootstrap();
        StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu});
    }
    void TearDown() override {
        HudMatch::TearDown();
        virel::VirelInput::ResetForTests();
    }
};

TEST_F(HudKeys, EscapeAndComingBackFromTheBackgroundOpenThePauseMenuExceptWhileAiming) {
    auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    ASSERT_NE(canvases->PauseMenuCanvas(), nullptr);
    auto escape = [&] {
        sim->PressKey(engine::Key::Escape);
        Frames(1);
        sim->ReleaseKey(engine::Key::Escape);
        Frames(1);
    };
    sim->AddKeyboard();
    Frames(1);
    escape();
    EXPECT_EQ(canvases->CurrentScreenCanvas(), canvases->PauseMenuCanvas()) << "Escape is the pause action";
    escape();
    EXPECT_EQ(canvases->CurrentScreenCanvas(), hud) << "and Escape in the menu goes back to the match";
    eng().SetApplicationPause(true);
    eng().SetApplicationPause(false);
    Frames(1);
    EXPECT_EQ(canvases->CurrentScreenCanvas(), canvases->PauseMenuCanvas())
        << "a match resumed from the background opens the pause menu";
    escape();
    ASSERT_EQ(canvases->CurrentScreenCanvas(), hud);

    hud->SetThrowAimTransparencyImmediate(true);
    escape();
    Tap(CentreOf(hud->PauseButton()));
    EXPECT_EQ(canvases->CurrentScreenCanvas(), hud) << "no pause while a throw is aimed";
    hud->SetThrowAimTransparencyImmediate(false);
}

} // namespace
} // namespace vtest
