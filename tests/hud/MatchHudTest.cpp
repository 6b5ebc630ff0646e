// The match HUD on a real match, pressed through simulated touches on the laid-out screen.
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/Camera.h"
#include "engine/render/Window.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/Text.h"
#include "game/Controllers/TouchInputController.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Popups/EndTurnPopup.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/UICharacterPointPip.h"
#include "game/UI/Widgets/UICharacterPointsHandler.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::MatchHudCanvas;
using virel::PawnHandler;
using virel::Team;

// Drives a started match through simulated touches and checks how the HUD and the match respond.
// SetUp brings the match up, waits for the interface, takes the HUD from the canvas manager and
// only then adds the touchscreen, so a test body begins with the match screen in place. Tests turn
// interface elements or world positions into screen points with CentreOf and ScreenOf, press there
// with Tap, then run frames until the expected state is reached. Where a test is about the
// display, it sets hit points, action points or the ball directly on the pawn. EndTurnQuestion
// reuses the fixture for the end-turn question, the pause menu and the profile.
class MatchHud : public MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        save->Lineup() = {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu};
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        ASSERT_TRUE(StartMatch());
        ASSERT_TRUE(RunUntil([] { return kestrel::Service<virel::CanvasManager>::IsValid(); }, 10))
            << "the match scene loads the interface";
        Frames(2);
        auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
        // The cast gives null both when no canvas is current and when another kind of canvas is,
        // so the check below covers the two cases at once.
        hud = dynamic_cast<MatchHudCanvas*>(canvases->CurrentScreenCanvas());
        // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests use
        // hud without checking it again.
        ASSERT_NE(hud, nullptr) << "the HUD is the screen of a started match";
        sim.emplace();
        sim->AddTouchscreen();
        Frames(1);
    }

    // Averages two opposite corners: corners at (100, 40) and (300, 100) give (200, 70). The
    // element's object must carry a RectTransform, because the result of the lookup is used
    // unchecked.
    static glm::vec2 CentreOf(engine::Component* element) {
        auto* rect = element->gameObject()->GetComponent<engine::ui::RectTransform>();
        const auto corners = rect->GetWorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }
    // Keeps only x and y of the projected point; the depth in z means nothing to a touch.
    static glm::vec2 ScreenOf(const glm::vec3& world) {
        const glm::vec3 screen = engine::Camera::main()->WorldToScreenPoint(world);
        return glm::vec2(screen.x, screen.y);
    }
    // Press and release get a frame each, so the interface sees a finger go down and later come up
    // rather than both at once. Positions are screen points, as CentreOf and ScreenOf return them.
    void Tap(glm::vec2 at) {
        sim->BeginTouch(1, at);
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }
    // Looks at the whole hierarchy, so the button also counts as not shown when one of its parents
    // is switched off.
    bool EndTurnShown() const { return hud->EndTurnButton()->gameObject()->activeInHierarchy(); }

    // Empty until SetUp has found the HUD; emplace then builds the simulator in place, and it
    // lives as long as the fixture.
    std::optional<engine::InputSimulator> sim;
    // Borrowed from the canvas manager, not owned by the fixture.
    MatchHudCanvas* hud = nullptr;
};

TEST_F(MatchHud, ShowsWhoseTurnItIsAndTheEndTurnButtonOnlyInThePlayersTurn) {
    EXPECT_EQ(hud->TurnText()->text(), "Your turn");
    ASSERT_TRUE(EndTurnShown());
    int preEnds = 0;
    // The counter tells asking apart from ending: it must still be 0 while the question is open
    // and exactly 1 after the answer.
    match->OnTeamTurnPreEnd.Add([&](Team) { ++preEnds; });

    Tap(CentreOf(hud->EndTurnButton()));
    ASSERT_TRUE(RunUntil([this] { return hud->EndTurnPopupGroup()->gameObject()->activeInHierarchy(); }, 30))
        << "with action points left, ending the turn asks first";
    EXPECT_EQ(preEnds, 0);
    // The position is read once, before the first tap, because that tap may close the popup. The
    // second tap then lands on the very same point, as a real double tap would.
    const glm::vec2 button = CentreOf(hud->EndTurnPopupGroup()->YesButton());
    Tap(button);
    Tap(button);
    // Leaves half a second at 60 frames a second for a wrongly accepted second tap to show up in
    // the count.
    Frames(30);
    EXPECT_EQ(preEnds, 1) << "a double tap ends one turn";
    ASSERT_TRUE(RunUntil([this] { return match->CurrentActiveTeam() == Team::Team2; }, 60));
    Frames(1);
    EXPECT_EQ(hud->TurnText()->text(), "Opponent's turn");
    EXPECT_FALSE(EndTurnShown());

    // The limit is 3600 frames, a minute at 60 frames a second. Both conditions are needed: the
    // team alone does not prove that the button has come back.
    ASSERT_TRUE(RunUntil([this] { return match->CurrentActiveTeam() == Team::Team1 && EndTurnShown(); }, 60 * 60))
        << "the computer's turn ends and the button comes back";
    EXPECT_EQ(hud->TurnText()->text(), "Your turn");
}

// The interface is laid out for a 720-pixel-high screen and scaled with the window's height, so a
// full-HD window shows the same HUD larger and still under the finger.
TEST_F(MatchHud, TheInterfaceScalesWithTheWindowsHeightAndStaysTappable) {
    // The headless window size is shared by the whole process. The destructor puts it back even
    // when an ASSERT leaves the test early, so later tests do not inherit the large window.
    struct Restore {
        ~Restore() { engine::Window::SetHeadlessSize(1280, 720); }
    } restore;
    // Corner 2 lies above corner 0, so the difference is the height as laid out on the screen,
    // with scaling included.
    const auto heightOf = [](engine::Component* element) {
        const auto corners = element->gameObject()->GetComponent<engine::ui::RectTransform>()->GetWorldCorners();
        return corners[2].y - corners[0].y;
    };
    const float at720 = heightOf(hud->EndTurnButton());
    ASSERT_GT(at720, 0.0f);

    engine::Window::SetHeadlessSize(1920, 1080);
    // The new size is only measured after frames have run, which gives the layout time to take it
    // up.
    Frames(2);
    // 1080 / 720 = 1.5, so a button 60 high must now measure 90, give or take half a unit.
    EXPECT_NEAR(heightOf(hud->EndTurnButton()), at720 * 1.5f, 0.5f);
    const glm::vec2 centre = CentreOf(hud->EndTurnButton());
    // The old window was 1280 wide, so a centre beyond that cannot be left over from the previous
    // layout.
    EXPECT_GT(centre.x, 1280.0f) << "a right-anchored button moves out with the wider screen";
    Tap(centre);
    EXPECT_TRUE(RunUntil([this] { return hud->EndTurnPopupGroup()->gameObject()->activeInHierarchy(); }, 30))
        << "the scaled button still answers the finger";

    // 3000 x 1000 is wider than the 2.4 the layout allows: matched on the height, the scale still follows it.
    engine::Window::SetHeadlessSize(3000, 1000);
    Frames(2);
    // The factor is 1000 / 720, about 1.39. Scaling by width would give 3000 / 1280, about 2.34,
    // and fail clearly.
    EXPECT_NEAR(heightOf(hud->EndTurnButton()), at720 * (1000.0f / 720.0f), 0.5f);
}

TEST_F(MatchHud, TheEndTurnLabelCarriesTheActionPointIconFromTheInterfaceSheet) {
    const std::string label = hud->EndTurnLabel()->text();
    // A find result of 0 means the label begins with these words; the icon tag may stand anywhere
    // in the text.
    EXPECT_EQ(label.find("End turn"), 0u) << label;
    EXPECT_NE(label.find("<sprite name=\"AP\">"), std::string::npos) << label;
    // The tag names only the sprite, so the lookup joins the label's own sheet with that name. A
    // label pointed at another sheet would fail here even though its text is right.
    const engine::ui::SpriteRef icon =
        engine::ui::SpriteSheet::Find(hud->EndTurnLabel()->spriteSheet() + "/AP");
    ASSERT_TRUE(icon) << "the icon the tag names exists";
    EXPECT_GT(icon->rect.width, 0.0f);
}

TEST_F(MatchHud, TheSelectedPawnPanelShowsNamePointsAndTheBallAndTouchesOnTheHudLeaveTheBoardAlone) {
    // Nothing is selected yet, so the panel has no pawn to describe.
    EXPECT_FALSE(hud->CharacterInfoGroup()->activeInHierarchy());
    PawnHandler* heroine = FirstOf(Team::Team1);
    Tap(ScreenOf(heroine->transform()->position()));
    ASSERT_EQ(board->SelectedPawn(), heroine);
    EXPECT_TRUE(hud->CharacterInfoGroup()->activeInHierarchy());
    EXPECT_EQ(hud->CharacterInfoName()->text(), heroine->DisplayName);
    // Rebuilds the expected start of the line, for example "HP 4/4   AP 2/2", from the pawn's
    // current values.
    const std::string points = "HP " + std::to_string(heroine->HP()) + "/" + std::to_string(heroine->MaxHP()) +
                               "   AP " + std::to_string(heroine->AP()) + "/" + std::to_string(heroine->MaxAP());
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test. Text after the points, such as the ball note, is allowed.
    EXPECT_EQ(hud->PointsText()->text().rfind(points, 0), 0u) << hud->PointsText()->text();

    // The hit points also show as pips: full ones in the team colour, lost ones shown, none beyond.
    heroine->SetHP(heroine->MaxHP() - 1);
    Frames(1);
    const auto& pips = hud->HpPointsHandler()->Pips();
    // With a maximum of 4, 3 points left and 6 pips, pips 0 to 2 are active, pip 3 shows the lost
    // mark and pips 4 and 5 show neither.
    for (int i = 0; i < static_cast<int>(pips.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pips[i]->PipActive()->activeInHierarchy(), i < heroine->HP());
        EXPECT_EQ(pips[i]->PipHidden()->activeInHierarchy(), i >= heroine->HP() && i < heroine->MaxHP());
    }

    heroine->HoldBall();
    // Lowering the points changes the expected text, so the check below cannot pass on a line that
    // was never refreshed.
    heroine->SetAP(heroine->AP() - 1);
    Frames(1);
    EXPECT_NE(hud->PointsText()->text().find("Ball"), std::string::npos);
    // The slash ends the number: "AP 1/" does not match "AP 10/".
    EXPECT_NE(hud->PointsText()->text().find("AP " + std::to_string(heroine->AP()) + "/"), std::string::npos);

    // The panel and labels take no touch, so the board under them stays playable; the button does.
    auto* touch = kestrel::Service<virel::TouchInputController>::Instance();
    // One finger does both checks: it goes down on the panel and then slides to the button without
    // lifting, so only the position under it changes.
    sim->BeginTouch(1, CentreOf(hud->CharacterInfoGroup()->GetComponent<engine::ui::RectTransform>()));
    Frames(1);
    EXPECT_FALSE(touch->IsPointerOverUIElement());
    sim->MoveTouch(1, CentreOf(hud->EndTurnButton()));
    Frames(1);
    EXPECT_TRUE(touch->IsPointerOverUIElement());
    sim->EndTouch(1, CentreOf(hud->EndTurnButton()));
    Frames(1);
}

// Here the loss comes before the first selection, so the panel has never shown this pawn at full
// points. The lost mark must appear on the first display and not only when a full pip goes out.
TEST_F(MatchHud, APawnFirstShownAlreadyHurtShowsItsLostPoints) {
    PawnHandler* heroine = FirstOf(Team::Team1);
    heroine->SetHP(heroine->MaxHP() - 1);
    Frames(1);
    Tap(ScreenOf(heroine->transform()->position()));
    ASSERT_EQ(board->SelectedPawn(), heroine);
    const auto& pips = hud->HpPointsHandler()->Pips();
    for (int i = 0; i < static_cast<int>(pips.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pips[i]->PipActive()->activeInHierarchy(), i < heroine->HP());
        EXPECT_EQ(pips[i]->PipHidden()->activeInHierarchy(), i >= heroine->HP() && i < heroine->MaxHP());
    }
}

// Plays up to three rounds by tapping a pawn, a highlighted tile and the end-turn buttons. The
// board and the match are only read, to find targets and to wait for results.
TEST_F(MatchHud, ThePlayerSelectsWalksAndEndsTurnsOnlyThroughTheScreen) {
    // The opponent may finish the match during its turn, so the state is checked again before each
    // round.
    for (int round = 0; round < 3 && match->CurrentState() == virel::MatchManager::State::Match; ++round) {
        SCOPED_TRACE(round);
        PawnHandler* pawn = FirstOf(Team::Team1);
        ASSERT_NE(pawn, nullptr);
        Tap(ScreenOf(pawn->transform()->position()));
        ASSERT_EQ(board->SelectedPawn(), pawn);
        std::optional<virel::TilePos> target;
        // Both loops also stop on a found target, so the first reachable tile wins, counted by x
        // and then by y.
        for (int x = 0; x < virel::BoardManager::BOARD_SIZE && !target; ++x) {
            for (int y = 0; y < virel::BoardManager::BOARD_SIZE && !target; ++y) {
                virel::TileHandler* tile = board->GetTileHandler(virel::TilePos{x, y});
                // The pawn's own tile is left out because a tap there could not prove that it
                // walked.
                if (tile != nullptr && tile->CurrentlyHighligtedForMovement() && pawn->MapPos() != virel::TilePos{x, y}) {
                    target = virel::TilePos{x, y};
                }
            }
        }
        ASSERT_TRUE(target.has_value()) << "the selected pawn shows where it may walk";
        // A tile's y is the world's z, and the board lies at height 0: tile (3, 5) is tapped at
        // world (3, 0, 5).
        Tap(ScreenOf(glm::vec3(target->x, 0.0f, target->y)));
        // Arriving on the tile is not enough; the board must also have finished moving before the
        // turn is ended below.
        ASSERT_TRUE(RunUntil([&] { return pawn->MapPos() == *target && !board->MovementOnBoardInProgress(); }, 600))
            << "the tapped tile is walked to";
        ASSERT_TRUE(EndTurnShown());
        Tap(CentreOf(hud->EndTurnButton()));
        ASSERT_TRUE(RunUntil([this] { return hud->EndTurnPopupGroup()->gameObject()->activeInHierarchy(); }, 30));
        Tap(CentreOf(hud->EndTurnPopupGroup()->YesButton()));
        ASSERT_TRUE(RunUntil([this] { return match->CurrentActiveTeam() == Team::Team2; }, 120));
        // Two outcomes end the wait: the turn comes back with its button, or the match is over, in
        // which case the loop condition stops the rounds.
        ASSERT_TRUE(RunUntil(
            [this] {
                return match->CurrentState() != virel::MatchManager::State::Match ||
                       (match->CurrentActiveTeam() == Team::Team1 && EndTurnShown());
            },
            60 * 60))
            << "the computer's turn ends within a minute";
    }
}

TEST_F(MatchHud, TheResultShowsWhenTheMatchEnds) {
    // Takes the opposing team out by its hit points directly, since only the HUD's answer to the
    // end of the match is under test.
    for (PawnHandler* pawn : TeamOf(Team::Team2)) {
        pawn->SetHP(0);
    }
    ASSERT_TRUE(RunUntil([this] { return match->CurrentState() == virel::MatchManager::State::Concluded; }, 600));
    Frames(2);
    EXPECT_TRUE(hud->ResultText()->gameObject()->activeInHierarchy());
    EXPECT_EQ(hud->ResultText()->text(), "Victory!");
    EXPECT_FALSE(EndTurnShown());
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own with the same SetUp.
class EndTurnQuestion : public MatchHud {};

// Covers both sides of the question: answering no leaves the turn and its buttons usable, and a
// team without action points ends its turn on the first tap.
TEST_F(EndTurnQuestion, KeepPlayingKeepsTheTurnAndASpentTeamEndsWithoutBeingAsked) {
    auto* popup = hud->EndTurnPopupGroup();
    Tap(CentreOf(hud->EndTurnButton()));
    ASSERT_TRUE(RunUntil([&] { return popup->gameObject()->activeInHierarchy(); }, 30));
    EXPECT_FALSE(hud->PauseButton()->gameObject()->activeInHierarchy()) << "no pause while asking";
    // The question covers the board: a touch on a pawn beside it selects nothing.
    Tap(ScreenOf(FirstOf(Team::Team1)->transform()->position()));
    EXPECT_EQ(board->SelectedPawn(), nullptr);
    Tap(CentreOf(popup->NoButton()));
    ASSERT_TRUE(RunUntil([&] { return !popup->gameObject()->activeInHierarchy(); }, 30));
    EXPECT_EQ(match->CurrentActiveTeam(), Team::Team1);
    EXPECT_TRUE(hud->PauseButton()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(hud->EndTurnButton()->interactable());

    // Every pawn must be at 0, because a single point left on the team is still something to ask
    // about.
    for (PawnHandler* pawn : TeamOf(Team::Team1)) {
        pawn->SetAP(0);
    }
    Frames(2);
    EXPECT_TRUE(hud->EndTurnFocus()) << "the button draws attention once every point is spent";
    EXPECT_FALSE(hud->ShowEndTurnPopup());
    // Counting starts here, after the declined question, so the expected 1 belongs to the next tap
    // alone.
    int preEnds = 0;
    match->OnTeamTurnPreEnd.Add([&](Team) { ++preEnds; });
    Tap(CentreOf(hud->EndTurnButton()));
    Frames(1);
    EXPECT_EQ(preEnds, 1) << "nothing left to do: no question";
    EXPECT_FALSE(popup->gameObject()->activeInHierarchy());
    ASSERT_TRUE(RunUntil([this] { return match->CurrentActiveTeam() == Team::Team1 && EndTurnShown(); }, 60 * 60));
    // The spent team switched the question off, so this shows that the state is worked out afresh
    // and does not stick for the rest of the match.
    EXPECT_TRUE(hud->ShowEndTurnPopup()) << "a new turn asks again";
    EXPECT_FALSE(hud->EndTurnFocus());
}

TEST_F(EndTurnQuestion, AQuestionTakenAwayByTheLevelGivesBackPauseAndEndTurn) {
    auto* popup = hud->EndTurnPopupGroup();
    Tap(CentreOf(hud->EndTurnButton()));
    ASSERT_TRUE(RunUntil([&] { return popup->gameObject()->activeInHierarchy(); }, 30));
    ASSERT_FALSE(hud->PauseButton()->gameObject()->activeInHierarchy());
    // Closes the question without an answer, so neither the yes nor the no button gets a chance to
    // restore the HUD.
    hud->ForceRemoveEndTurnPopup();
    Frames(1);
    EXPECT_FALSE(popup->gameObject()->activeInHierarchy());
    EXPECT_EQ(match->CurrentActiveTeam(), Team::Team1) << "the turn goes on";
    EXPECT_TRUE(hud->PauseButton()->gameObject()->activeInHierarchy()) << "pause works again";
    EXPECT_TRUE(hud->CanPause());
    ASSERT_TRUE(hud->EndTurnButton()->interactable());
    // Being interactable is only a flag; a second real tap proves that the button still leads to
    // the question.
    Tap(CentreOf(hud->EndTurnButton()));
    EXPECT_TRUE(RunUntil([&] { return popup->gameObject()->activeInHierarchy(); }, 30)) << "and the button asks again";
}

TEST_F(EndTurnQuestion, PauseButtonOpensThePauseMenuAndTheProfileButtonTheProfile) {
    auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    ASSERT_NE(canvases->PauseMenuCanvas(), nullptr) << "the interface scene holds the pause menu";
    Tap(CentreOf(hud->PauseButton()));
    // Frames go on running while the time scale is 0, which is how the menu can open and later
    // take the tap on its close button.
    Frames(2);
    EXPECT_EQ(canvases->CurrentScreenCanvas(), canvases->PauseMenuCanvas());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f) << "the menu pauses the match";
    // The close button is looked up by its path in the scene, so renaming an object along that
    // path breaks this test.
    engine::Transform* close = canvases->transform()->Find("PauseMenu/Frame/Close");
    ASSERT_NE(close, nullptr);
    Tap(CentreOf(close->gameObject()->GetComponent<engine::ui::RectTransform>()));
    Frames(2);
    EXPECT_EQ(canvases->CurrentScreenCanvas(), hud) << "back to the match";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    // The profile button is pressed only after a pawn has been selected, since the profile to open
    // is that pawn's.
    Tap(ScreenOf(FirstOf(Team::Team1)->transform()->position()));
    ASSERT_TRUE(hud->MatchProfileButton()->gameObject()->activeInHierarchy());
    Tap(CentreOf(hud->MatchProfileButton()));
    Frames(20);
    EXPECT_EQ(canvases->CurrentScreenCanvas(), canvases->MatchProfileCanvas()) << "the selected pawn's profile";
}

} // namespace
} // namespace vtest
