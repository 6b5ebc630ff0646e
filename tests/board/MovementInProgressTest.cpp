// The count that tells everybody whether anything still moves on the board.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "tests/support/BoardFixture.h"

namespace {

using virel::PawnHandler;
using virel::Team;

// Checks a counter of running actions by recording each notice the board raises together with the
// frame it came in. A begin raises the count and a stop lowers it; the "false" notice depends on a
// check one frame after a stop, which stays silent if the count is above 0 by then. The tests
// therefore differ mainly in how begins, stops and frames interleave. The pawn credited with the
// action is followed alongside the count.
class MovementInProgress : public vtest::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        ASSERT_TRUE(LoadOpenBoard());
        // Each notice is stored as text such as "true@12", so a single comparison covers value,
        // order and frame.
        board->OnMovementOnBoardInProgress.Add([this](bool inProgress) {
            notices.push_back(std::string(inProgress ? "true" : "false") + "@" + std::to_string(engine::Time::frameCount()));
        });
        Frames(1);
    }
    std::string At(const char* value, int frame) { return std::string(value) + "@" + std::to_string(frame); }

    std::vector<std::string> notices;
};

TEST_F(MovementInProgress, OverlappingActionsRaiseTrueOnceAndFalseOneFrameAfterTheLastStop) {
    PawnHandler* first = SpawnPawn({1, 1}, Team::Team1);
    PawnHandler* second = SpawnPawn({2, 2}, Team::Team1);
    const int start = engine::Time::frameCount();
    board->SetMovementOnBoardInProgress(first);
    board->SetMovementOnBoardInProgress(second);
    // The second begin takes the count from 1 to 2 and raises nothing, but it does replace the
    // acting pawn.
    EXPECT_EQ(notices, (std::vector<std::string>{At("true", start)}));
    EXPECT_EQ(board->CurrentActionTakingCharacter(), second);

    // The count drops from 2 to 1. Two frames are enough for this stop's delayed check to run and
    // find an action still open.
    board->StopMovementOnBoardInProgress();
    Frames(2);
    EXPECT_TRUE(board->MovementOnBoardInProgress());
    EXPECT_EQ(notices.size(), 1u) << "the first stop's check finds the count above 0";

    board->StopMovementOnBoardInProgress();
    const int lastStop = engine::Time::frameCount();
    // The property follows the count at once, while the notice and the clearing of the acting pawn
    // wait for the next frame.
    EXPECT_FALSE(board->MovementOnBoardInProgress());
    EXPECT_EQ(notices.size(), 1u) << "false waits a frame";
    EXPECT_EQ(board->CurrentActionTakingCharacter(), second);
    Frames(1);
    EXPECT_EQ(notices, (std::vector<std::string>{At("true", start), At("false", lastStop + 1)}));
    EXPECT_EQ(board->CurrentActionTakingCharacter(), nullptr);
}

TEST_F(MovementInProgress, TwoStopsInOneFrameRaiseFalseTwiceBothAFrameLater) {
    board->SetMovementOnBoardInProgress(nullptr);
    board->SetMovementOnBoardInProgress(nullptr);
    board->StopMovementOnBoardInProgress();
    board->StopMovementOnBoardInProgress();
    const int stopFrame = engine::Time::frameCount();
    Frames(3);
    // One "true" and two "false": each stop has its own delayed check, and both find the count at
    // 0. Subscribers have to cope with the repeat.
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[1], At("false", stopFrame + 1));
    EXPECT_EQ(notices[2], At("false", stopFrame + 1));
}

TEST_F(MovementInProgress, ABeginRightAfterAStopCancelsTheFalseAndRaisesTrueAgain) {
    board->SetMovementOnBoardInProgress(nullptr);
    board->StopMovementOnBoardInProgress();
    // The count goes 1, 0, 1 within one frame. The stop's check then finds 1 and stays silent, but
    // this begin started from 0 and so raises "true" again.
    board->SetMovementOnBoardInProgress(nullptr);
    Frames(3);
    EXPECT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].substr(0, 4), "true");
    EXPECT_EQ(notices[1].substr(0, 4), "true") << "subscribers may see true twice in a row";
    EXPECT_TRUE(board->MovementOnBoardInProgress());
}

TEST_F(MovementInProgress, MemoriaKeepsTheActingPawnOfTheActionThatCausedIt) {
    PawnHandler* thrower = SpawnPawn({1, 1}, Team::Team1);
    PawnHandler* trigger = SpawnPawn({2, 2}, Team::Team2);
    board->SetMovementOnBoardInProgress(thrower);
    // Memoria counts as a begin of its own, taking the count to 2, yet unlike a plain begin it
    // does not replace an acting pawn that is already recorded.
    board->SetMemoriaInProgress(true, trigger);
    EXPECT_EQ(board->CurrentActionTakingCharacter(), thrower);
    // This lowers the count to 1 and the stop below to 0, both in one frame, so both delayed
    // checks raise "false".
    board->SetMemoriaInProgress(false, trigger);
    board->StopMovementOnBoardInProgress();
    Frames(2);
    EXPECT_EQ(notices.size(), 3u) << "true, then false for each of the two stops of that frame";

    // The last "false" cleared the acting pawn, so the trigger now fills the empty place.
    board->SetMemoriaInProgress(true, trigger);
    EXPECT_EQ(board->CurrentActionTakingCharacter(), trigger) << "with nobody recorded the trigger is credited";
}

TEST_F(MovementInProgress, AStopWithoutABeginIsRefusedAndLogged) {
    board->StopMovementOnBoardInProgress();
    Frames(2);
    EXPECT_FALSE(board->MovementOnBoardInProgress());
    EXPECT_TRUE(notices.empty());
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "without a matching SetMovementOnBoardInProgress"));
    // Had the refused stop left the count at -1, this begin would only bring it back to 0 and the
    // property would stay false.
    board->SetMovementOnBoardInProgress(nullptr);
    EXPECT_TRUE(board->MovementOnBoardInProgress()) << "the count did not go below 0";
}

} // namespace
