// The touch controller in a running match, driven through simulated touches
// frame by frame: selection, moves along the path, pull-back throws and the
// computer's turn.
#include <cmath>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputSimulator.h"
#include "engine/input/Mouse.h"
#include "engine/render/Camera.h"
#include "game/Controllers/AimLineRenderer.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/Controllers/TouchInputController.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace vtest {
namespace {

using virel::PawnHandler;
using virel::Team;
using virel::TilePos;
using virel::TouchInputController;

// The heroine on (1, 3) holding the ball, one training dummy of 1 hit point on (5, 3).
class TouchMatch : public MatchHarness {
protected:
    // The order matters: the save service must exist before its line-up is set, the line-up before
    // the match loads, and the match must run before its pawns and controller are looked up.
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        save->Lineup() = {virel::CharacterTypes::Virel};
        // The level places no balls, so the one handed to the heroine further down is the ball the
        // tests throw.
        const engine::Json level = engine::Json::parse(R"({
            "PlayerStartTiles": [[1, 3]],
            "OpponentStartTiles": [[5, 3]],
            "OpponentTeams": [{"Team": ["DummyOneHP"]}],
            "BallTiles": []})");
        ASSERT_TRUE(LoadMatch(level));
        ASSERT_TRUE(StartMatch());
        // The floor's top is at y 0 and it reaches 0.2 units past the outer tiles on each side.
        AddBox(glm::vec3(3.5f, -0.1f, 3.5f), glm::vec3(8.4f, 0.2f, 8.4f));
        heroine = FirstOf(Team::Team1);
        dummy = FirstOf(Team::Team2);
        ASSERT_NE(heroine, nullptr);
        ASSERT_NE(dummy, nullptr);
        heroine->HoldBall();
        ASSERT_TRUE(kestrel::Service<TouchInputController>::IsValid()) << "the match scene carries the controller";
        touch = kestrel::Service<TouchInputController>::Instance();
        sim.emplace();
        sim->AddTouchscreen();
        // One frame lets the engine take in the new touchscreen before a test touches it.
        Frames(1);
    }

    // Where a board point shows on screen with the camera as it stands now.
    static glm::vec2 ScreenOf(const glm::vec3& world) {
        engine::Camera* camera = engine::Camera::main();
        // EXPECT does not leave the function, so the next line still needs its own null check;
        // without a camera the result comes from the zero vector.
        EXPECT_NE(camera, nullptr);
        const glm::vec3 screen = camera != nullptr ? camera->WorldToScreenPoint(world) : glm::vec3(0.0f);
        return glm::vec2(screen.x, screen.y);
    }
    // Tiles are one unit apart with their centres on whole coordinates; a tile's y is the world's
    // z.
    static glm::vec3 TileCenter(TilePos tile) { return glm::vec3(tile.x, 0.0f, tile.y); }

    void Tap(const glm::vec3& world) {
        // Worked out once for press and lift, so a camera that moves in between cannot turn the
        // tap into a drag.
        const glm::vec2 at = ScreenOf(world);
        sim->BeginTouch(1, at);
        // Press and lift get a frame each, so the controller sees the finger down before it sees
        // it gone.
        Frames(1);
        sim->EndTouch(1, at);
        Frames(1);
    }

    // Press on `from`, then slide the finger to `to` over `frames` frames and hold there for
    // `holdFrames`: screen points taken with the camera of the press, as a person pulls relative to
    // what they saw when they pressed (the pull is read through that camera, whatever it does next).
    void Drag(const glm::vec3& from, const glm::vec3& to, int frames, int holdFrames) {
        // Both points are fixed before the press, since the camera may move while the finger does.
        const glm::vec2 fromScreen = ScreenOf(from);
        const glm::vec2 toScreen = ScreenOf(to);
        sim->BeginTouch(1, fromScreen);
        Frames(1);
        // Starts at 1 so that the last step has t = 1 and lands exactly on the target; with 20
        // frames each step covers 0.05 of the way. The whole press lasts 1 + frames + holdFrames
        // frames.
        for (int i = 1; i <= frames; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(frames);
            sim->MoveTouch(1, fromScreen + (toScreen - fromScreen) * t);
            Frames(1);
        }
        for (int i = 0; i < holdFrames; ++i) {
            sim->MoveTouch(1, toScreen);
            Frames(1);
        }
        // Remembered as a screen point because projecting the target again at the lift could give
        // another one if the camera has moved.
        _lastFinger = toScreen;
    }
    // Lifts where the last drag left the finger.
    void Lift(const glm::vec3& /*at*/) {
        // The argument just documents the call; the finger leaves from the remembered screen
        // point, so call Drag first.
        sim->EndTouch(1, _lastFinger);
        Frames(1);
    }
    glm::vec2 _lastFinger{0.0f};

    // The finger's offset from the pawn that aims at `angle` with `power` (the pull runs the other way).
    glm::vec3 PullFor(float angle, float power) const {
        // Power is the share of the longest pull: 2.4 units count as 0.8 in the throw test, so the
        // limit is 3 and power 0.5 means 1.5 units.
        const float length = power * touch->GetThrowSettings().maxPullback;
        return -glm::vec3(std::cos(angle), 0.0f, std::sin(angle)) * length;
    }
    // A direction whose predicted throw marks no pawn at all (no hit, no catch).
    std::optional<float> AngleMarkingNoPawn(float power) const {
        // Tries 16 directions, 22.5 degrees apart, around the full circle and returns the first
        // free one. The answer holds for the pawns' present places, so ask again after a move.
        for (int i = 0; i < 16; ++i) {
            const float angle = static_cast<float>(i) * 3.14159265f / 8.0f;
            if (board->CalculateThrow(virel::ThrowAimData(heroine, angle, power, nullptr)).PawnDecals().empty()) {
                return angle;
            }
        }
        return std::nullopt;
    }

    // Looks through the whole board, skipping positions without a tile, and stops at the first
    // highlighted one.
    bool AnyMovementTileShown() const {
        for (int x = 0; x < virel::BoardManager::BOARD_SIZE; ++x) {
            for (int y = 0; y < virel::BoardManager::BOARD_SIZE; ++y) {
                virel::TileHandler* tile = board->GetTileHandler(TilePos{x, y});
                if (tile != nullptr && tile->CurrentlyHighligtedForMovement()) {
                    return true;
                }
            }
        }
        return false;
    }

    // Made once the test's engine exists: a simulator binds to the engine current at its creation.
    std::optional<engine::InputSimulator> sim;
    TouchInputController* touch = nullptr;
    PawnHandler* heroine = nullptr;
    PawnHandler* dummy = nullptr;
};

TEST_F(TouchMatch, TapOnOwnPawnSelectsItAndShowsItsRangeTapOnEmptyBoardDeselects) {
    // Without a clean start the checks after the first tap would prove nothing.
    ASSERT_EQ(board->SelectedPawn(), nullptr);
    ASSERT_FALSE(AnyMovementTileShown());

    // A little off the pawn's centre: the pick is generous.
    Tap(heroine->transform()->position() + glm::vec3(0.4f, 0.0f, 0.3f));
    // The tap was 0.5 units off centre (legs 0.4 and 0.3). Board and controller each report a
    // selection, and the two must agree.
    EXPECT_EQ(board->SelectedPawn(), heroine);
    EXPECT_EQ(touch->SelectedPawn(), heroine);
    EXPECT_TRUE(AnyMovementTileShown());
    EXPECT_EQ(touch->CurrentTouchStartState(), TouchInputController::TouchStartState::None) << "the press ended";

    // Tapping the selected pawn again keeps it selected and does not move it.
    const TilePos home = heroine->MapPos();
    Tap(heroine->transform()->position());
    // Half a second, enough for a walk started by mistake to show in the pawn's tile.
    Frames(30);
    EXPECT_EQ(board->SelectedPawn(), heroine);
    EXPECT_EQ(heroine->MapPos(), home);

    // A far corner no pawn stands near and no highlight reaches.
    Tap(TileCenter(TilePos{7, 7}));
    // Deselecting has to clear the board's selection, the controller's selection and the
    // highlights together.
    EXPECT_EQ(board->SelectedPawn(), nullptr);
    EXPECT_EQ(touch->SelectedPawn(), nullptr);
    EXPECT_FALSE(AnyMovementTileShown());
}

TEST_F(TouchMatch, DragAcrossTheWorldTurnsTheCameraAndKeepsTheSelection) {
    ASSERT_TRUE(kestrel::Service<virel::CameraController>::IsValid());
    virel::CameraController* camera = kestrel::Service<virel::CameraController>::Instance();
    Tap(heroine->transform()->position());
    ASSERT_EQ(board->SelectedPawn(), heroine);
    // Read after the selecting tap, so that a turn caused by the selection is not credited to the
    // drag.
    const float before = camera->TargetAngle();
    // Screen points, so the turning camera does not move the finger's path.
    const glm::vec2 from = ScreenOf(TileCenter(TilePos{6, 6}));
    sim->BeginTouch(1, from);
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
        // Ten pixels a frame, 100 in all. The lift uses the same end point and adds no movement of
        // its own.
        sim->MoveTouch(1, from + glm::vec2(10.0f * static_cast<float>(i), 0.0f));
        Frames(1);
    }
    sim->EndTouch(1, from + glm::vec2(100.0f, 0.0f));
    Frames(1);
    EXPECT_NE(camera->TargetAngle(), before);
    EXPECT_EQ(board->SelectedPawn(), heroine) << "a drag is no tap on the world";
}

TEST_F(TouchMatch, MouseClickOnOwnPawnSelectsIt) {
    engine::Mouse* mouse = sim->AddMouse();
    // The pointer gets a frame to arrive before the button goes down, so the press is read at the
    // pawn.
    sim->MoveMouse(ScreenOf(heroine->transform()->position()));
    Frames(1);
    sim->Press(mouse->leftButton());
    Frames(1);
    sim->Release(mouse->leftButton());
    Frames(1);
    EXPECT_EQ(board->SelectedPawn(), heroine);
}

TEST_F(TouchMatch, TapOnOpponentSelectsItWithoutShowingARange) {
    Tap(dummy->transform()->position());
    EXPECT_EQ(board->SelectedPawn(), dummy);
    // Opponents can be selected for a look, but the player cannot move them, so no tile lights up.
    EXPECT_FALSE(AnyMovementTileShown());
}

TEST_F(TouchMatch, TapOnReachableTileWalksThePawnThereAlongItsPathAndReselectsIt) {
    Tap(heroine->transform()->position());
    ASSERT_EQ(board->SelectedPawn(), heroine);
    const TilePos target{1, 5};
    virel::TileHandler* targetTile = board->GetTileHandler(target);
    ASSERT_NE(targetTile, nullptr);
    // The tap below counts as a move only on a highlighted tile; elsewhere it would deselect.
    ASSERT_TRUE(targetTile->CurrentlyHighligtedForMovement());
    // Taken before the tap, while the pawn still stands at the start of the path.
    const auto path = board->GetPathFromPawnToTile(heroine, target);
    ASSERT_TRUE(path.has_value());
    // The starting tile is added by hand, because the walk's first frames are still on it.
    std::set<std::pair<int, int>> allowed{{heroine->MapPos().x, heroine->MapPos().y}};
    for (const TilePos& step : *path) {
        allowed.insert({step.x, step.y});
    }
    const int apBefore = heroine->AP();

    Tap(TileCenter(target));
    EXPECT_TRUE(touch->MovementHappeningOnBoard());
    EXPECT_EQ(board->SelectedPawn(), nullptr) << "the walker is deselected while it walks";
    // Every frame of the walk stays on the tiles of the path.
    int frames = 0;
    // The controller and the board each track movement, and the walk is over when both are done.
    // The cap keeps a stuck move from hanging the test.
    while ((touch->MovementHappeningOnBoard() || board->MovementOnBoardInProgress()) && frames < 600) {
        const glm::vec3 p = heroine->transform()->position();
        // Adding 0.5 before the floor rounds to the nearest tile: 4.4 stays on 4 and 4.6 is on 5.
        const std::pair<int, int> under{static_cast<int>(std::floor(p.x + 0.5f)),
                                        static_cast<int>(std::floor(p.z + 0.5f))};
        EXPECT_TRUE(allowed.count(under)) << "off the path at (" << p.x << ", " << p.z << ")";
        Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 600) << "the move never ended";
    EXPECT_GT(frames, 5) << "the walk is seen over several frames";
    EXPECT_EQ(heroine->MapPos(), target);
    EXPECT_LT(heroine->AP(), apBefore);
    // A pawn that spent its last points need not be selected again, so that case is left open.
    if (heroine->AP() > 0) {
        EXPECT_EQ(board->SelectedPawn(), heroine) << "a pawn with points left is selected again";
    }
}

TEST_F(TouchMatch, TapOnTileOutsideTheRangeDeselectsAndMovesNothing) {
    Tap(heroine->transform()->position());
    ASSERT_EQ(board->SelectedPawn(), heroine);
    const TilePos home = heroine->MapPos();
    virel::TileHandler* far = board->GetTileHandler(TilePos{7, 0});
    ASSERT_NE(far, nullptr);
    // Confirms that the tile really is out of range; otherwise the tap would start a walk.
    ASSERT_FALSE(far->CurrentlyHighligtedForMovement());
    Tap(TileCenter(TilePos{7, 0}));
    Frames(30);
    EXPECT_EQ(heroine->MapPos(), home);
    EXPECT_EQ(board->SelectedPawn(), nullptr);
}

TEST_F(TouchMatch, PullingBackFromTheBallHolderAimsAndReleasingThrows) {
    int throwsCompleted = 0;
    // Counts the heroine's throws alone, so another pawn's throw cannot satisfy the wait below.
    board->OnPawnThrowBallComplete.Add([&](PawnHandler* pawn) { throwsCompleted += pawn == heroine ? 1 : 0; });
    virel::AimLineRenderer* line = engine::GameObject::Find("AimLine")->GetComponent<virel::AimLineRenderer>();
    ASSERT_NE(line, nullptr);

    const glm::vec3 start = heroine->transform()->position();
    // Pulled 2.4 units away from the dummy: the aim points at it with power 0.8.
    const glm::vec3 pulled = start - glm::vec3(2.4f, 0.0f, 0.0f);
    // With the press this makes 61 frames, about a second, well past the 0.2 s needed for an aim
    // at a pawn.
    Drag(start, pulled, 20, 40);
    EXPECT_EQ(touch->CurrentAimingState(), TouchInputController::AimingState::InAimingPose);
    EXPECT_TRUE(line->Visible());
    // Angle 0 is the direction of +x, from the heroine on (1, 3) to the dummy on (5, 3).
    EXPECT_NEAR(touch->VisibleAimData().Angle, 0.0f, 0.05f);
    EXPECT_NEAR(touch->VisibleAimData().Power, 0.8f, 0.05f);
    EXPECT_EQ(touch->VisibleAimData().Thrower, heroine);
    EXPECT_FALSE(AnyMovementTileShown()) << "the range is hidden while aiming";
    // Aiming alone must not throw, however long the finger is held.
    EXPECT_EQ(throwsCompleted, 0);

    Lift(pulled);
    EXPECT_FALSE(line->Visible());
    EXPECT_EQ(touch->CurrentAimingState(), TouchInputController::AimingState::Nothing);
    // Waits for the end of all movement as well as for the throw, so the hit has been dealt with
    // before the dummy's points are read.
    ASSERT_TRUE(RunUntil([&] { return throwsCompleted > 0 && !touch->MovementHappeningOnBoard(); }));
    EXPECT_EQ(dummy->HP(), 0) << "the throw along the aim hit the dummy";
}

TEST_F(TouchMatch, ReleaseTooSoonOrUnderTheCancelDistanceThrowsNothing) {
    // Frames of the press: 1 down + drag + hold, at 1/60 s each.
    struct Case {
        const char* name;
        glm::vec3 pull;
        int dragFrames;
        int holdFrames;
    };
    // Found once for all cases, which is valid because none of them may move a pawn.
    const std::optional<float> free = AngleMarkingNoPawn(0.5f);
    ASSERT_TRUE(free.has_value());
    // Frames per case: 1 + 4 + 4 = 9 or 0.15 s, 1 + 10 + 19 = 30 or 0.5 s, and 1 + 10 + 50 = 61 or
    // about 1 s. The last is held long enough for either limit, so the short pull alone must
    // cancel it.
    const std::vector<Case> cases = {
        {"aimed at the dummy, released after 0.15 s (limit 0.2 s)", glm::vec3(-2.4f, 0.0f, 0.0f), 4, 4},
        {"aimed at no pawn, released after 0.5 s (limit 0.8 s)", PullFor(*free, 0.5f), 10, 19},
        {"pulled back 0.2 units only, held 1 s", glm::vec3(-0.2f, 0.0f, 0.0f), 10, 50},
    };
    // The cases share one match, so each must leave the ball, the dummy and the selection as it
    // found them for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 start = heroine->transform()->position();
        Drag(start, start + c.pull, c.dragFrames, c.holdFrames);
        Lift(start + c.pull);
        bool threw = false;
        for (int i = 0; i < 60; ++i) {
            // Checked before each frame and remembered, so a throw that starts and ends within the
            // second is still noticed.
            threw = threw || touch->MovementHappeningOnBoard() || !heroine->IsHoldingBall();
            Frames(1);
        }
        EXPECT_FALSE(threw);
        EXPECT_EQ(dummy->HP(), dummy->MaxHP());
        EXPECT_EQ(touch->CurrentAimingState(), TouchInputController::AimingState::Nothing);
        EXPECT_FALSE(engine::GameObject::Find("AimLine")->GetComponent<virel::AimLineRenderer>()->Visible());
        EXPECT_EQ(board->SelectedPawn(), heroine) << "a cancelled aim keeps the pawn selected";
        EXPECT_TRUE(AnyMovementTileShown()) << "and shows its range again";
    }
}

TEST_F(TouchMatch, AimAwayFromPawnsHeldLongEnoughThrows) {
    const std::optional<float> free = AngleMarkingNoPawn(0.5f);
    ASSERT_TRUE(free.has_value());
    const glm::vec3 start = heroine->transform()->position();
    const glm::vec3 finger = start + PullFor(*free, 0.5f);
    // 61 frames pass the 0.8 s limit for an aim at no pawn; the case above with the same pull was
    // released at 0.5 s.
    Drag(start, finger, 10, 50);
    EXPECT_FALSE(touch->AimWillHitAPawn());
    // The two angles may differ by a full turn, which the remainder removes: 4.712 and -1.571 are
    // the same direction and give about 0.
    EXPECT_NEAR(std::remainder(touch->VisibleAimData().Angle - *free, 6.2831853f), 0.0f, 0.05f);
    Lift(finger);
    EXPECT_TRUE(touch->MovementHappeningOnBoard());
    ASSERT_TRUE(RunUntil([&] { return !touch->MovementHappeningOnBoard(); }));
    // The ball has left the heroine and, as predicted, nobody was hit; the dummy's points confirm
    // it.
    EXPECT_FALSE(heroine->IsHoldingBall());
    EXPECT_EQ(dummy->HP(), dummy->MaxHP());
}

TEST_F(TouchMatch, TapsAndDragsDuringTheComputersTurnDoNothing) {
    ASSERT_TRUE(EndTurnAndWait());
    ASSERT_EQ(match->CurrentActiveTeam(), Team::Team2);
    const TilePos home = heroine->MapPos();

    Tap(heroine->transform()->position());
    // Not compared with null, because the computer may have one of its own pawns selected on the
    // board. The controller's own selection must be empty.
    EXPECT_NE(board->SelectedPawn(), heroine);
    EXPECT_EQ(touch->SelectedPawn(), nullptr);
    EXPECT_FALSE(AnyMovementTileShown());

    Tap(dummy->transform()->position());
    EXPECT_EQ(touch->SelectedPawn(), nullptr);

    const glm::vec3 start = heroine->transform()->position();
    // 71 frames, pulled far enough and held longer than either limit, so the wrong turn is the
    // reason left for no aim to appear.
    Drag(start, start - glm::vec3(2.4f, 0.0f, 0.0f), 10, 60);
    EXPECT_EQ(touch->CurrentAimingState(), TouchInputController::AimingState::Nothing);
    Lift(start - glm::vec3(2.4f, 0.0f, 0.0f));
    // The same tile is a valid move during the player's turn, as the walking test shows.
    Tap(TileCenter(TilePos{1, 5}));
    EXPECT_EQ(heroine->MapPos(), home);
    EXPECT_TRUE(heroine->IsHoldingBall());
}

} // namespace
} // namespace vtest
