// A turn played with a simulated gamepad on a walled board: the tile cursor picks
// pawns and tiles, the pawn walks and throws, the turn ends, and the HUD's prompts
// follow what the controller accepts at each step.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/input/Gamepad.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "game/Controllers/GamepadCursor.h"
#include "game/Controllers/GamepadInputController.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/Input/VirelInput.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/RunManager.h"
#include "game/UI/Profile/MatchProfileCanvas.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Popups/EndTurnPopup.h"
#include "tests/hud/HudFixture.h"

namespace vtest {
namespace {

using virel::GamepadInputController;
using virel::TilePos;
using State = GamepadInputController::State;
using Actions = GamepadInputController::Actions;

// Plays through a simulated pad and reads the result from the controller's state, the cursor, the
// board and the HUD's prompts. Push and Nudge are the basic inputs; CursorTo and WalkOntoTheBall
// are built on them.
class GamepadPlay : public HudMatch {
protected:
    void SetUp() override {
        HudMatch::SetUp();
        // Input is reset and bootstrapped before the match starts, and the pad is added and
        // gamepad mode forced after it. The two frames that follow let the match react to the mode
        // before the controller is looked up.
        virel::VirelInput::ResetForTests();
        virel::VirelInput::Bootstrap();
        // Walls at (3, 3) and (4, 4); the ball two tiles ahead of the first pawn.
        StartOn("Courtyard", {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu});
        // A fatal failure inside StartOn returns only from StartOn, so it is checked here before
        // anything uses the match.
        if (HasFatalFailure()) {
            return;
        }
        pad = sim->AddGamepad("XInputController", true);
        virel::VirelInput::ForceGamepadModeForTests(true);
        Frames(2);
        gamepad = kestrel::ServiceOrNull<GamepadInputController>();
        ASSERT_NE(gamepad, nullptr) << "the match scene carries the gamepad controller";
        heroine = FirstOf(virel::Team::Team1);
        ASSERT_NE(heroine, nullptr);
    }
    void TearDown() override {
        // Gamepad mode is switched off while the match still exists, and the input state is reset
        // last. That state is reached through static calls, so it would otherwise carry over into
        // the next test.
        virel::VirelInput::ForceGamepadModeForTests(false);
        HudMatch::TearDown();
        virel::VirelInput::ResetForTests();
    }

    // One frame down and one frame up, so that two pushes in a row are two separate presses. Each
    // push moves the match on by two frames.
    void Push(engine::InputControl* button) {
        sim->Press(button);
        Frames(1);
        sim->Release(button);
        Frames(1);
    }
    // The left stick tilted so that, through the match camera, it points along `board` (x, z).
    glm::vec2 StickFor(glm::vec2 board) const {
        const engine::Transform* camera = engine::Camera::main()->transform();
        // Only x and z count, which is the plane of the board. Since the camera looks down at an
        // angle, its up vector is shortened there, and the normalising at the end evens that out.
        const glm::vec2 right(camera->right().x, camera->right().z);
        const glm::vec2 up(camera->up().x, camera->up().z);
        // Solve stick.x * right + stick.y * up = board.
        const float det = right.x * up.y - right.y * up.x;
        // Cramer's rule for the two unknowns. With right (0, 1) and up (-1, 0), det is 1, and
        // board direction (1, 0) gives stick (0, -1), which is indeed -1 times up. The camera's up
        // must have a part along the board, or det is zero.
        const glm::vec2 stick((board.x * up.y - board.y * up.x) / det, (right.x * board.y - right.y * board.x) / det);
        return glm::normalize(stick);
    }
    // The stick returns to the centre for a frame, so that repeated calls are separate tilts and
    // not one held stick.
    void Nudge(glm::vec2 board) {
        sim->Set(pad->leftStick(), StickFor(board));
        Frames(1);
        sim->Set(pad->leftStick(), glm::vec2(0.0f));
        Frames(1);
    }
    // Nudges the cursor towards `target`, one step a nudge; false when it never gets there.
    bool CursorTo(TilePos target) {
        // Twelve nudges at most, so a blocked cursor ends the loop and does not hang the test. The
        // loop also stops on the target itself, which keeps a zero vector out of the normalise
        // below.
        for (int step = 0; step < 12 && gamepad->Cursor()->GetPosition() != target; ++step) {
            const glm::vec2 d(target - gamepad->Cursor()->GetPosition());
            // From (3, 0) to (3, 2) the difference (0, 2) becomes (0, 1). The direction is worked
            // out anew for each step, so a sidestep is corrected by the next one.
            Nudge(glm::normalize(d));
        }
        return gamepad->Cursor()->GetPosition() == target;
    }
    // Collects the board's view of where the pawn may go, as a set that can be compared with
    // CursorTiles. Positions of the 8 by 8 grid without a tile are skipped.
    std::set<std::pair<int, int>> HighlightedMoveTiles() const {
        std::set<std::pair<int, int>> tiles;
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                virel::TileHandler* tile = board->GetTileHandler(TilePos{x, y});
                if (tile != nullptr && tile->CurrentlyHighligtedForMovement()) {
                    tiles.insert({x, y});
                }
            }
        }
        return tiles;
    }
    // Asks the cursor about each position of the same grid. Comparing the two sets for equality
    // catches a tile the cursor wrongly refuses as well as one it wrongly allows.
    std::set<std::pair<int, int>> CursorTiles() const {
        std::set<std::pair<int, int>> tiles;
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                if (gamepad->Cursor()->IsValidPosition(TilePos{x, y})) {
                    tiles.insert({x, y});
                }
            }
        }
        return tiles;
    }
    // Prompts are found by their text key as the object name. The result of Find is used
    // unchecked, so the key must be one the HUD has.
    engine::GameObject* Prompt(const char* key) const {
        return hud->transform()->Find(std::string("GamepadPrompts/Shadow/") + key)->gameObject();
    }
    // Looks at the parent of the prompts, so it tells whether the whole group is up, whatever each
    // single prompt does.
    bool PromptsShown() const { return Shown(hud->transform()->Find("GamepadPrompts/Shadow")->gameObject()); }
    // Walks the heroine onto the ball with the cursor and the confirm button.
    void WalkOntoTheBall() {
        // The heroine must be selected and the controller in character select, because the first
        // press of the south button opens the tile choice and only the second confirms the tile.
        ASSERT_EQ(board->SelectedPawn(), heroine);
        Push(pad->buttonSouth());
        ASSERT_EQ(gamepad->GetState(), State::ChooseMoveTile);
        const TilePos ball{3, 2};
        ASSERT_NE(board->GetBallOnMapPos(ball), nullptr);
        ASSERT_TRUE(CursorTo(ball));
        Push(pad->buttonSouth());
        // Waits for the position and for a still board, as reaching the tile alone does not mean
        // the move has played out.
        ASSERT_TRUE(RunUntil([&] { return heroine->MapPos() == ball && BoardStill(); }, 600));
        Frames(2);
        ASSERT_TRUE(heroine->IsHoldingBall());
    }

    engine::Gamepad* pad = nullptr;
    GamepadInputController* gamepad = nullptr;
    virel::PawnHandler* heroine = nullptr;
};

// Goes from character select into the tile choice, back out, through a real walk and its undo. The
// prompts are checked along the way against what each state accepts.
TEST_F(GamepadPlay, TheCursorWalksBetweenPawnsThenOverReachableTilesOnlyAndConfirmWalksThere) {
    ASSERT_TRUE(gamepad->isActiveAndEnabled());
    EXPECT_FALSE(touch->isActiveAndEnabled()) << "one player controller at a time";
    ASSERT_EQ(gamepad->GetState(), State::CharacterSelect);
    ASSERT_EQ(board->SelectedPawn(), heroine) << "the turn's first pawn";
    EXPECT_EQ(gamepad->Cursor()->GetPosition(), heroine->MapPos());
    EXPECT_TRUE(gamepad->Cursor()->IsVisible());
    EXPECT_TRUE(gamepad->Cursor()->IsHighlighted()) << "the pawn can move";
    EXPECT_TRUE(PromptsShown());
    EXPECT_TRUE(Shown(Prompt("hud_prompt_move")));
    EXPECT_TRUE(Shown(Prompt("hud_prompt_info")));
    EXPECT_FALSE(Shown(Prompt("hud_prompt_confirm_move")));
    EXPECT_FALSE(Shown(Prompt("hud_prompt_undo"))) << "nothing to undo yet";

    // In character select the cursor only stands on pawns, and standing on one selects it.
    virel::PawnHandler* other = TeamOf(virel::Team::Team1)[1];
    ASSERT_TRUE(CursorTo(other->MapPos()));
    EXPECT_EQ(board->SelectedPawn(), other);
    ASSERT_TRUE(CursorTo(heroine->MapPos()));
    EXPECT_EQ(board->SelectedPawn(), heroine);

    Push(pad->buttonSouth());
    ASSERT_EQ(gamepad->GetState(), State::ChooseMoveTile);
    // Kept as a copy, because the loop below checks the cursor against it after each nudge.
    const auto reachable = HighlightedMoveTiles();
    ASSERT_FALSE(reachable.empty());
    EXPECT_EQ(CursorTiles(), reachable) << "the cursor may stand exactly on the highlighted tiles";
    EXPECT_EQ(reachable.count({3, 3}), 0u) << "never on a wall";
    EXPECT_FALSE(Shown(Prompt("hud_prompt_move")));
    EXPECT_TRUE(Shown(Prompt("hud_prompt_back")));
    EXPECT_FALSE(Shown(Prompt("hud_prompt_confirm_move"))) << "not before the cursor has moved";

    // Straight up from (3, 0) runs into the wall at (3, 3): the cursor stops short of it.
    const TilePos start = heroine->MapPos();
    // Six nudges are more than the two free tiles, (3, 1) and (3, 2), before the wall, so the
    // later ones push against it. After each one the cursor must still be on a reachable tile.
    for (int i = 0; i < 6; ++i) {
        Nudge({0.0f, 1.0f});
        EXPECT_EQ(reachable.count({gamepad->Cursor()->GetPosition().x, gamepad->Cursor()->GetPosition().y}), 1u);
    }
    EXPECT_NE(gamepad->Cursor()->GetPosition(), start);
    EXPECT_TRUE(gamepad->IsActionValid(Actions::ConfirmMove));
    EXPECT_TRUE(Shown(Prompt("hud_prompt_confirm_move")));

    // The east button depends on the state: here it leaves the tile choice without moving the
    // pawn, while in character select further down it undoes the walk.
    Push(pad->buttonEast());
    EXPECT_EQ(gamepad->GetState(), State::CharacterSelect) << "back out of the tile choice";
    EXPECT_EQ(heroine->MapPos(), start);

    ASSERT_NO_FATAL_FAILURE(WalkOntoTheBall());
    EXPECT_EQ(gamepad->GetState(), State::CharacterSelect) << "the walker is selected again";
    EXPECT_EQ(board->SelectedPawn(), heroine);
    EXPECT_TRUE(Shown(Prompt("hud_prompt_throw")));
    EXPECT_TRUE(Shown(Prompt("hud_prompt_undo")));

    // Back on the cancel button takes the walk back.
    Push(pad->buttonEast());
    ASSERT_TRUE(RunUntil([&] { return heroine->MapPos() == start && BoardStill(); }, 300));
    EXPECT_FALSE(heroine->IsHoldingBall());
}

// Covers a whole round: aim, power, throw, end of turn, the computer's turn, and the next turn of
// the player. At the end gamepad mode is switched off and touch takes over.
TEST_F(GamepadPlay, TheStickAimsTheThrowConfirmThrowsAndTheEndOfTheTurnLeavesTheControllerIdle) {
    ASSERT_NO_FATAL_FAILURE(WalkOntoTheBall());
    const int apBefore = heroine->AP();
    int throws = 0;
    // Both listeners are added before the throw so that neither event is missed. Throws by other
    // pawns are not counted.
    board->OnPawnThrowBallComplete.Add([&](virel::PawnHandler* thrower) { throws += thrower == heroine; });
    bool ballLeftHand = false;
    // Latches: once the ball has left the hand the flag stays true, even if the heroine were to
    // pick a ball up again.
    heroine->OnBallHoldingChanged.Add([&](bool holding) { ballLeftHand |= !holding; });

    Push(pad->buttonWest());
    ASSERT_EQ(gamepad->GetState(), State::AimThrow);
    EXPECT_TRUE(hud->CancelUiState()) << "the HUD goes into aim mode at once";
    EXPECT_TRUE(Shown(Prompt("hud_prompt_confirm_throw")));
    EXPECT_FALSE(Shown(Prompt("hud_prompt_throw")));
    EXPECT_FLOAT_EQ(gamepad->CurrentAimPower(), 1.0f);

    // Held to the right of the board, the aim turns there over a few frames, not at once.
    const glm::vec2 wanted(1.0f, 0.0f);
    // Held each frame through the camera of that frame, which may turn to frame the aim.
    auto hold = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            sim->Set(pad->leftStick(), StickFor(wanted));
            Frames(1);
        }
    };
    hold(2);
    // The dot product is 1 when the aim points exactly the wanted way and falls as they part; 0.99
    // is about 8 degrees off. After two frames the aim must still be further off than that, and
    // after sixty more it must be closer.
    const float early = glm::dot(gamepad->CurrentAimDirection(), wanted);
    hold(60);
    EXPECT_GT(glm::dot(gamepad->CurrentAimDirection(), wanted), 0.99f);
    EXPECT_LT(early, 0.99f) << "the aim turns at a limited speed";
    sim->Set(pad->leftStick(), glm::vec2(0.0f));
    // The left trigger lowers the power, never below the throw's threshold.
    sim->Set(pad->leftTrigger(), 1.0f);
    // Held for many frames, so that the power has time to reach its lower limit. It must have
    // dropped from 1 and still be above 0.
    Frames(90);
    sim->Set(pad->leftTrigger(), 0.0f);
    Frames(1);
    const float lowest = gamepad->CurrentAimPower();
    EXPECT_LT(lowest, 1.0f);
    EXPECT_GT(lowest, 0.0f);
    sim->Set(pad->rightTrigger(), 1.0f);
    Frames(60);
    sim->Set(pad->rightTrigger(), 0.0f);
    // Power must come back to exactly 1, so holding the right trigger may not carry it past full.
    EXPECT_FLOAT_EQ(gamepad->CurrentAimPower(), 1.0f);

    Push(pad->buttonSouth());
    ASSERT_TRUE(RunUntil([&] { return throws == 1 && BoardStill(); }, 900)) << "confirm throws";
    EXPECT_TRUE(ballLeftHand);
    EXPECT_LT(heroine->AP(), apBefore);
    EXPECT_FALSE(hud->CancelUiState());

    // The view button ends the turn, through the question when points are left.
    Push(pad->selectButton());
    Frames(2);
    // The question appears only when points are left, so both ways of ending the turn are accepted
    // here.
    if (Shown(hud->EndTurnPopupGroup()->gameObject())) {
        // The interface's buttons answer the pointer and the keyboard only.
        TapButton(hud->EndTurnPopupGroup()->YesButton());
    }
    ASSERT_TRUE(RunUntil([&] { return match->CurrentActiveTeam() == virel::Team::Team2; }, 120));
    Frames(2);
    EXPECT_EQ(gamepad->GetState(), State::Idle) << "the computer's turn";
    EXPECT_FALSE(gamepad->Cursor()->IsVisible());
    EXPECT_FALSE(PromptsShown());
    // The same button opens the tile choice on the player's own turn, so a state that stays Idle
    // shows that input is ignored.
    Push(pad->buttonSouth());
    EXPECT_EQ(gamepad->GetState(), State::Idle) << "buttons do nothing then";

    // The limit is far larger than the others because the computer's whole turn has to play out
    // before Team1 is active again.
    ASSERT_TRUE(RunUntil([&] { return match->CurrentActiveTeam() == virel::Team::Team1 && BoardStill(); }, 60 * 60));
    // A wait of its own, since the controller may return to character select some frames after the
    // team has changed.
    ASSERT_TRUE(RunUntil([&] { return gamepad->GetState() == State::CharacterSelect; }, 120));
    EXPECT_EQ(board->SelectedPawn(), TeamOf(virel::Team::Team1).front()) << "the new turn starts on the first pawn";
    EXPECT_TRUE(gamepad->Cursor()->IsVisible());

    // Switching the mode in mid-match must swap the two player controllers and take the cursor and
    // prompts away.
    virel::VirelInput::ForceGamepadModeForTests(false);
    Frames(2);
    EXPECT_FALSE(gamepad->isActiveAndEnabled());
    EXPECT_TRUE(touch->isActiveAndEnabled()) << "the touch controller plays again";
    EXPECT_FALSE(gamepad->Cursor()->IsVisible());
    EXPECT_FALSE(PromptsShown());
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

// Uses the helpers and TearDown of GamepadPlay with a different team, so SetUp repeats the steps
// and calls HudMatch::SetUp directly; going through GamepadPlay would start its own match first.
// The heroine pointer is not set here and stays null.
class GamepadAbilities : public GamepadPlay {
protected:
    void SetUp() override {
        HudMatch::SetUp();
        virel::VirelInput::ResetForTests();
        virel::VirelInput::Bootstrap();
        // A dash that picks its tile and a hook aimed by direction.
        StartOn("Courtyard", {virel::CharacterTypes::Virel, virel::CharacterTypes::James, virel::CharacterTypes::Zor});
        if (HasFatalFailure()) {
            return;
        }
        pad = sim->AddGamepad("XInputController", true);
        virel::VirelInput::ForceGamepadModeForTests(true);
        Frames(2);
        gamepad = kestrel::ServiceOrNull<GamepadInputController>();
        ASSERT_NE(gamepad, nullptr);
    }
    // Null when the type is not in the team; the ability test checks both results before using
    // them.
    virel::PawnHandler* Ally(virel::CharacterTypes type) const {
        for (virel::PawnHandler* pawn : TeamOf(virel::Team::Team1)) {
            if (pawn->CharacterType == type) {
                return pawn;
            }
        }
        return nullptr;
    }
    // The ability counterpart of HighlightedMoveTiles. An empty set also serves as the sign that
    // the ability has been switched off.
    std::set<std::pair<int, int>> HighlightedAbilityTiles() const {
        std::set<std::pair<int, int>> tiles;
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                virel::TileHandler* tile = board->GetTileHandler(TilePos{x, y});
                if (tile != nullptr && tile->CurrentlyHighlightedForAbility()) {
                    tiles.insert({x, y});
                }
            }
        }
        return tiles;
    }
    // The right shoulder until `pawn` is selected; false when it never comes round.
    bool ShoulderTo(virel::PawnHandler* pawn) {
        // After a move the controller idles until the board is still, then selects again.
        if (!RunUntil([&] { return gamepad->GetState() == State::CharacterSelect; }, 60)) {
            return false;
        }
        // With three allies two presses are enough to reach any of them, so four leave room for a
        // full round and still end the loop. The final check wants both the selection and the
        // state, since abilities are started from character select.
        for (int i = 0; i < 4 && board->SelectedPawn() != pawn; ++i) {
            Push(pad->rightShoulder());
        }
        return board->SelectedPawn() == pawn && gamepad->GetState() == State::CharacterSelect;
    }
};

// With three allies the selection goes 0, 1, 2 and back to 0 on the right shoulder, and one press
// of the left takes it from 0 to 2.
TEST_F(GamepadAbilities, TheShouldersWalkTheAlliesInTurnAndWrapRound) {
    const std::vector<virel::PawnHandler*> allies = TeamOf(virel::Team::Team1);
    ASSERT_EQ(allies.size(), 3u);
    ASSERT_EQ(board->SelectedPawn(), allies[0]);
    Push(pad->rightShoulder());
    EXPECT_EQ(board->SelectedPawn(), allies[1]);
    Push(pad->rightShoulder());
    EXPECT_EQ(board->SelectedPawn(), allies[2]);
    Push(pad->rightShoulder());
    EXPECT_EQ(board->SelectedPawn(), allies[0]) << "next wraps round";
    Push(pad->leftShoulder());
    EXPECT_EQ(board->SelectedPawn(), allies[2]) << "previous wraps back";
    EXPECT_EQ(gamepad->GetState(), State::CharacterSelect);
    EXPECT_EQ(gamepad->Cursor()->GetPosition(), allies[2]->MapPos()) << "the cursor follows the selection";
}

// The same button leads to two states: the dash needs a tile and goes to ChooseAbilityTile, the
// hook needs a direction and goes to AimAbility. Each is also cancelled, and the cancel has to
// switch the ability off as well as leave the state.
TEST_F(GamepadAbilities, TheAbilityButtonChoosesATileForTheDashAndAnAimForTheHook) {
    virel::PawnHandler* james = Ally(virel::CharacterTypes::James);
    virel::PawnHandler* zor = Ally(virel::CharacterTypes::Zor);
    ASSERT_TRUE(james != nullptr && zor != nullptr);

    ASSERT_TRUE(ShoulderTo(james));
    ASSERT_TRUE(gamepad->IsActionValid(Actions::Ability)) << "the dash can be switched on";
    Push(pad->buttonNorth());
    ASSERT_EQ(gamepad->GetState(), State::ChooseAbilityTile);
    const auto targets = HighlightedAbilityTiles();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(CursorTiles(), targets) << "the cursor may stand exactly on the dash's tiles";
    EXPECT_TRUE(hud->CancelUiState()) << "the HUD is in aim mode";
    EXPECT_TRUE(Shown(Prompt("hud_prompt_back")));
    EXPECT_FALSE(Shown(Prompt("hud_prompt_confirm_ability"))) << "not before the cursor has moved";

    // Back out: the dash is switched off again and the tiles go.
    Push(pad->buttonEast());
    EXPECT_EQ(gamepad->GetState(), State::CharacterSelect);
    EXPECT_TRUE(HighlightedAbilityTiles().empty());
    EXPECT_FALSE(hud->CancelUiState());

    // Then for real: a tile, confirm, and the dash runs.
    const TilePos start = james->MapPos();
    Push(pad->buttonNorth());
    ASSERT_EQ(gamepad->GetState(), State::ChooseAbilityTile);
    // The pair is copied out of the temporary set, so it stays valid after this line. The set is
    // ordered by x and then y, which makes the choice the same on each run.
    const auto [tx, ty] = *HighlightedAbilityTiles().begin();
    ASSERT_TRUE(CursorTo(TilePos{tx, ty}));
    EXPECT_TRUE(Shown(Prompt("hud_prompt_confirm_ability")));
    Push(pad->buttonSouth());
    // Waits until the pawn has left its start and the board is still; only then is its tile
    // compared, so a stop in between is not taken for the end.
    ASSERT_TRUE(RunUntil([&] { return james->MapPos() != start && BoardStill(); }, 600)) << "the dash went";
    EXPECT_EQ(james->MapPos(), TilePos(tx, ty));

    // The hook aims by direction; back leaves the aim and switches the hook off.
    ASSERT_TRUE(ShoulderTo(zor));
    ASSERT_TRUE(gamepad->IsActionValid(Actions::Ability));
    Push(pad->buttonNorth());
    ASSERT_EQ(gamepad->GetState(), State::AimAbility);
    EXPECT_TRUE(Shown(Prompt("hud_prompt_confirm_throw")));
    Push(pad->buttonEast());
    EXPECT_EQ(gamepad->GetState(), State::CharacterSelect);
    virel::ToggleableAbilityComponent* hook = nullptr;
    // Asked of the component itself, because leaving the aim state alone would not show that the
    // hook is off.
    ASSERT_TRUE(zor->TryGetAbilityComponent(hook));
    EXPECT_FALSE(hook->IsToggledOn());
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

// Two parts on one match: the camera first, with the stick held and then released, and after it
// the profile screen opened from the directional pad.
TEST_F(GamepadPlay, TheRightStickTurnsTheCameraAndUpOnThePadOpensTheSelectedPawnsProfile) {
    auto* camera = kestrel::Service<virel::CameraController>::Instance();
    ASSERT_NE(camera, nullptr);
    const float before = camera->TargetAngle();
    sim->Set(pad->rightStick(), glm::vec2(1.0f, 0.0f));
    Frames(10);
    sim->Set(pad->rightStick(), glm::vec2(0.0f));
    Frames(1);
    // Taken a frame after the stick is centred. Ten frames later the target angle must be the
    // same, so the turning may not run on by itself.
    const float turned = camera->TargetAngle();
    // The absolute difference is used, so the test does not fix which way the stick turns the
    // camera.
    EXPECT_GT(std::abs(turned - before), 1.0f) << "the stick turns the camera";
    Frames(10);
    EXPECT_FLOAT_EQ(camera->TargetAngle(), turned) << "and stops with it";

    auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    ASSERT_EQ(board->SelectedPawn(), heroine);
    engine::InputControl* up = pad->dpad()->GetChild("up");
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(gamepad->GetState(), State::CharacterSelect);
    Push(up);
    ASSERT_TRUE(RunUntil([&] { return canvases->CurrentScreenCanvas() == canvases->MatchProfileCanvas(); }, 120))
        << "the profile opens behind a fade";
    // In character select this button would open the tile choice if it reached the match, so an
    // unchanged state shows that it did not.
    Push(pad->buttonSouth());
    EXPECT_EQ(gamepad->GetState(), State::CharacterSelect) << "the match takes no button while the profile is up";
}

} // namespace
} // namespace vtest

namespace vtest {
namespace {

// The challenge is set after the match has started, with the heroine's type as its first member,
// and the profile is then opened for her as in the test above.
TEST_F(GamepadPlay, OnAChallengeFloorTheProfileShowsTheChallengesCharacterAsAPopup) {
    auto challenge = std::make_shared<virel::ChallengeDefinition>();
    // The 7 is the value looked for in the profile's maximum health text at the end.
    challenge->TeamMember1 = virel::ChallengeCharacterDefinition{virel::CharacterTypes::Virel, 7, 5};
    AddRunService()->SetCurrentChallengeLevel(challenge);
    ASSERT_TRUE(RunUntil([&] { return gamepad->GetState() == State::CharacterSelect; }, 30));
    ASSERT_EQ(board->SelectedPawn(), heroine);
    Push(pad->dpad()->GetChild("up"));
    auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
    // The manager hands out a general canvas, and the cast gives null if it is of another type.
    auto* profile = dynamic_cast<virel::MatchProfileCanvas*>(canvases->MatchProfileCanvas());
    ASSERT_NE(profile, nullptr);
    // Waits for the object to become active and not for the current screen to change, because here
    // the profile comes up as a popup.
    ASSERT_TRUE(RunUntil([&] { return profile->gameObject()->activeInHierarchy(); }, 120));
    EXPECT_TRUE(profile->ShowingAsPopUp);
    EXPECT_NE(profile->MaxHealthText()->text().find('7'), std::string::npos) << "the challenge's hit points";
}

} // namespace
} // namespace vtest
