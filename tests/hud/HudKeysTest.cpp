// The HUD's actions from the keyboard and the application's return from the background.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Debug.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"
#include "game/Core/Input/VirelInput.h"
#include "game/UI/Popups/EndTurnPopup.h"
#include "tests/hud/HudFixture.h"

namespace vtest {
namespace {

// Feeds simulated keys, pad buttons and an application pause into a running match, and checks
// which canvas is on screen, how the end-turn question is answered and how often turn sounds are
// posted. SetUp runs the base setup, then restarts the input layer, and only then starts the
// match, which creates the simulator and finds the HUD. Each HudKeys test adds its own device to
// that simulator and steps frames, because input is only seen as frames pass. The sound test uses
// its own fixture and starts its match in the test body.
class HudKeys : public HudMatch {
protected:
    void SetUp() override {
        HudMatch::SetUp();
        // The input layer the game starts before its first scene.
        virel::VirelInput::ResetForTests();
        virel::VirelInput::Bootstrap();
        // A fatal failure in here also makes gtest skip the test body, so the tests can use hud
        // and sim without checking them.
        StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu});
    }
    // The match goes first and the input layer last, the reverse of SetUp.
    void TearDown() override {
        HudMatch::TearDown();
        virel::VirelInput::ResetForTests();
    }
};

TEST_F(HudKeys, EscapeAndComingBackFromTheBackgroundOpenThePauseMenuExceptWhileAiming) {
    auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    ASSERT_NE(canvases->PauseMenuCanvas(), nullptr);
    // Press and release each get a frame of their own, so every call is one complete keystroke and
    // the next call counts as a new one.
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
    // Closes the menu again; the aiming check below means something only if it starts from the
    // HUD.
    escape();
    ASSERT_EQ(canvases->CurrentScreenCanvas(), hud);

    // The aiming state is set on the HUD directly, so no real throw is needed. The key and the
    // on-screen button are both tried under it.
    hud->SetThrowAimTransparencyImmediate(true);
    escape();
    Tap(CentreOf(hud->PauseButton()));
    EXPECT_EQ(canvases->CurrentScreenCanvas(), hud) << "no pause while a throw is aimed";
    hud->SetThrowAimTransparencyImmediate(false);
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

class TurnSound : public HudMatch {};

TEST_F(TurnSound, EachTurnIsAnnouncedOnceATenthOfASecondAfterItStarts) {
    StartOn("OpenField", {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu});
    engine::RecordingAudioBackend* recorder = engine::Audio::recorder();
    ASSERT_NE(recorder, nullptr);
    // Counts over the whole recording so far, adding 1 for each matching post, so later checks
    // must compare with an earlier count or with zero.
    auto posts = [&](const std::string& name) {
        int count = 0;
        for (const engine::AudioRecord& record : recorder->records()) {
            count += record.kind == engine::AudioRecord::Kind::Post && record.name == name;
        }
        return count;
    };
    // The first turn may already have posted its sound, so this count is the baseline for the
    // player's next turn.
    const int playerTurns = posts("Play_Team1Start");
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_EQ(posts("Play_Team2Start"), 0) << "not at the very start of the turn";
    Frames(8);
    EXPECT_EQ(posts("Play_Team2Start"), 1);
    // Long enough for a repeated post to show up; the count must stay at 1.
    Frames(30);
    EXPECT_EQ(posts("Play_Team2Start"), 1) << "once";
    // The computer plays its whole turn here, hence the generous limit of 3600 frames.
    ASSERT_TRUE(RunUntil([this] { return match->CurrentActiveTeam() == virel::Team::Team1; }, 60 * 60));
    Frames(8);
    EXPECT_EQ(posts("Play_Team1Start"), playerTurns + 1) << "the player's next turn";
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

TEST_F(HudKeys, TabWalksThroughTheAlliesAndShortcutsWaitForAStillBoardInThePlayersTurn) {
    auto* keyboard = sim->AddKeyboard();
    ASSERT_NE(keyboard, nullptr);
    Frames(1);
    using virel::TouchInputController;
    EXPECT_FALSE(TouchInputController::ShouldIgnoreKeyboardMatchShortcuts()) << "the player's turn, nothing moving";

    virel::PawnHandler* next = nullptr;
    EXPECT_FALSE(TouchInputController::HandleAllySelectionShortcut(next, nullptr)) << "no Tab this frame";
    const std::vector<virel::PawnHandler*> allies = TeamOf(virel::Team::Team1);
    ASSERT_EQ(allies.size(), 2u);
    // The shortcut is asked while Tab is down, one frame after the press, and the key is released
    // only afterwards. Gives null when the handler reports that nothing was chosen.
    auto tab = [&](virel::PawnHandler* last) {
        sim->PressKey(engine::Key::Tab);
        Frames(1);
        virel::PawnHandler* found = nullptr;
        const bool any = TouchInputController::HandleAllySelectionShortcut(found, last);
        sim->ReleaseKey(engine::Key::Tab);
        Frames(1);
        return any ? found : nullptr;
    };
    // The second argument counts only while no pawn is selected: null gives the first ally,
    // otherwise that ally itself comes back.
    EXPECT_EQ(tab(nullptr), allies[0]) << "nothing selected: the team's first pawn";
    EXPECT_EQ(tab(allies[1]), allies[1]) << "nothing selected: the last selected ally";
    // From here the board's selection decides. With two allies, index 0 leads to 1, and 1 leads
    // back to 0.
    board->SetSelectedCharacter(allies[0]);
    EXPECT_EQ(tab(nullptr), allies[1]);
    board->SetSelectedCharacter(allies[1]);
    EXPECT_EQ(tab(nullptr), allies[0]) << "wrapping round";

    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_TRUE(TouchInputController::ShouldIgnoreKeyboardMatchShortcuts()) << "the computer's turn";
}

TEST_F(HudKeys, TheGamepadsBackButtonAnswersNoToTheEndTurnQuestion) {
    auto* pad = sim->AddGamepad("XInputController", true);
    ASSERT_NE(pad, nullptr);
    Frames(1);
    auto* popup = hud->EndTurnPopupGroup();
    auto back = [&] {
        sim->Press(pad->buttonEast());
        Frames(1);
        sim->Release(pad->buttonEast());
        Frames(1);
    };
    int cancels = 0;
    popup->OnEndTurnCancel.Add([&] { ++cancels; });
    back();
    EXPECT_EQ(cancels, 0) << "no question, no answer";

    TapButton(hud->EndTurnButton());
    ASSERT_TRUE(RunUntil([&] { return popup->gameObject()->activeInHierarchy(); }, 30));
    // Spelled out instead of calling back(), so that the count can be read between press and
    // release.
    sim->Press(pad->buttonEast());
    Frames(1);
    EXPECT_EQ(cancels, 0) << "the answer comes on the release";
    sim->Release(pad->buttonEast());
    Frames(1);
    EXPECT_EQ(cancels, 1);
    ASSERT_TRUE(RunUntil([&] { return !popup->gameObject()->activeInHierarchy(); }, 30));
    EXPECT_EQ(match->CurrentActiveTeam(), virel::Team::Team1) << "the turn goes on";
    EXPECT_TRUE(hud->EndTurnButton()->interactable());
}

// Answered with the pad alone: south presses the question's own choice, yes.
TEST_F(HudKeys, TheGamepadsSouthButtonAnswersYesToTheEndTurnQuestion) {
    auto* pad = sim->AddGamepad("XInputController", true);
    ASSERT_NE(pad, nullptr);
    Frames(1);
    auto* popup = hud->EndTurnPopupGroup();
    auto push = [&](engine::InputControl* button) {
        sim->Press(button);
        Frames(1);
        sim->Release(button);
        Frames(1);
    };
    int confirms = 0;
    int cancels = 0;
    popup->OnEndTurnConfirm.Add([&] { ++confirms; });
    popup->OnEndTurnCancel.Add([&] { ++cancels; });

    // Without the question on screen, the south button must neither answer nor end the turn.
    push(pad->buttonSouth());
    EXPECT_EQ(confirms + cancels, 0) << "no question, no answer";
    EXPECT_EQ(match->CurrentActiveTeam(), virel::Team::Team1);

    TapButton(hud->EndTurnButton());
    ASSERT_TRUE(RunUntil([&] { return popup->gameObject()->activeInHierarchy(); }, 30));
    push(pad->buttonSouth());
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(cancels, 0);
    // The team changes some time after the answer, so this waits far longer than for the popup.
    ASSERT_TRUE(RunUntil([&] { return match->CurrentActiveTeam() == virel::Team::Team2; }, 600)) << "the turn ends";
}

} // namespace
} // namespace vtest
