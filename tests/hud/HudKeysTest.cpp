// The HUD's actions from the keyboard and the application's return from the background.
#include <gtest/gtest.h>

#include "engine/core/Debug.h"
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

TEST_F(HudKeys, EscapeAndComingBackFromTheBackgroundAskForThePauseMenuExceptWhileAiming) {
    int asked = 0;
    const int listener = engine::Debug::AddListener([&](const std::string& message, engine::LogType, const engine::Object*) {
        asked += message.find("no pause menu") != std::string::npos;
    });
    sim->AddKeyboard();
    Frames(1);
    sim->PressKey(engine::Key::Escape);
    Frames(1);
    sim->ReleaseKey(engine::Key::Escape);
    Frames(1);
    EXPECT_EQ(asked, 1) << "Escape is the pause action";
    eng().SetApplicationPause(true);
    eng().SetApplicationPause(false);
    Frames(1);
    EXPECT_EQ(asked, 2) << "a match resumed from the background asks for the pause menu";

    hud->SetThrowAimTransparencyImmediate(true);
    sim->PressKey(engine::Key::Escape);
    Frames(1);
    sim->ReleaseKey(engine::Key::Escape);
    Frames(1);
    Tap(CentreOf(hud->PauseButton()));
    EXPECT_EQ(asked, 2) << "no pause while a throw is aimed";
    hud->SetThrowAimTransparencyImmediate(false);
    engine::Debug::RemoveListener(listener);
    EXPECT_EQ(kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas(), hud);
}

} // namespace
} // namespace vtest
