// The block on a live match: its candidate square, raising and moving it,
// undo putting it back, the computer player's candidate tiles, and the block
// left alone when the match scene unloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/anim/Animator.h"
#include "game/AbilityComponents/SpawnBlockAbility.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "tests/abilities_beams/BeamsFixture.h"

namespace {

using virel::AbilityTypes;
using virel::BoardManager;
using virel::BoardMovableState;
using virel::PawnHandler;
using virel::SpawnBlockAbility;
using virel::Team;
using virel::TilePos;

// Fixture with one Team1 user in the corner tile (7, 0), whose template brings the ability under
// test. Tests raise the block in two ways: through the toggle and a tile pick, as a player would,
// or by running ExecuteWithTarget directly, which skips the toggle. An ASSERT that fails in SetUp
// keeps the test body from running, so the bodies use both pointers without checking them again.
class SpawnBlock : public vtest::AbilityMatch {
protected:
    void SetUp() override {
        AbilityMatch::SetUp();
        ASSERT_TRUE(LoadSmallMatch());
        user = Place({7, 0}, Team::Team1, AbilityTypes::SpawnBlock);
        ability = AbilityOf<SpawnBlockAbility>(user);
        ASSERT_NE(ability, nullptr) << "the shipped SpawnBlock template holds the ability";
        ASSERT_NE(ability->BlockInstance(), nullptr);
        // The block object already exists before the first raise; it is merely hidden, so a raise
        // is checked through BlockIsShown and not through a null pointer.
        EXPECT_FALSE(ability->BlockIsShown());
    }

    // True means that the toggle was accepted and the board came to rest within the limit. It does
    // not tell where the block ended up, so callers check the tile themselves.
    bool Raise(TilePos tile) {
        if (!ability->TrySetToggle(true)) {
            return false;
        }
        board->OnAbilityHighlightedTilePicked(tile);
        return RunUntil([this] { return !board->MovementOnBoardInProgress(); }, 120);
    }

    BoardMovableState StateOf(TilePos tile) const { return board->GetBoardMovableStateForTile(tile); }

    PawnHandler* user = nullptr;
    SpawnBlockAbility* ability = nullptr;
};

TEST_F(SpawnBlock, FromACornerTheSquareHoldsEightTilesAndSkipsRestingBalls) {
    // The square reaches two tiles each way and is cut off at the board's edge: from (7, 0) that
    // leaves x 5 to 7 and y 0 to 2, nine tiles, less the user's own.
    std::vector<TilePos> targets = ability->GetTargets(user->MapPos());
    EXPECT_EQ(targets.size(), 8u) << "a 3 by 3 square minus the user's own tile";
    EXPECT_EQ(std::find(targets.begin(), targets.end(), user->MapPos()), targets.end());
    EXPECT_EQ(targets.front(), (TilePos{5, 0})) << "x outer, y inner, both increasing";

    // Both newly taken tiles lie inside the square, so the eight candidates drop to six. The list
    // is asked for again because the earlier vector is a result from before the change.
    board->PutStaticBallToBoard({6, 1});
    Place({5, 2}, Team::Team2, AbilityTypes::None, virel::CharacterTypes::KidForest);
    targets = ability->GetTargets(user->MapPos());
    EXPECT_EQ(targets.size(), 6u);
    EXPECT_EQ(std::find(targets.begin(), targets.end(), TilePos{6, 1}), targets.end()) << "a resting ball's tile";
    EXPECT_EQ(std::find(targets.begin(), targets.end(), TilePos{5, 2}), targets.end()) << "a pawn's tile";
}

TEST_F(SpawnBlock, RaisingTheBlockMakesItsTileAnObstacle) {
    const int ap = user->AP();
    const int snapshots = board->SnapShotCount();
    ASSERT_TRUE(ability->TrySetToggle(true));
    // No frame runs between the pick and the next five checks, so they see what the pick does at
    // once: points paid, a snapshot pushed and the board marked busy, with the block itself still
    // hidden.
    board->OnAbilityHighlightedTilePicked({6, 2});
    EXPECT_TRUE(ability->IsToggledOn()) << "on through the summon's wait";
    EXPECT_EQ(user->AP(), ap - ability->APCost());
    EXPECT_EQ(board->SnapShotCount(), snapshots + 1);
    EXPECT_TRUE(board->MovementOnBoardInProgress());
    EXPECT_FALSE(ability->BlockIsShown());
    ASSERT_TRUE(RunUntil([this] { return !board->MovementOnBoardInProgress(); }, 120));

    EXPECT_FALSE(ability->IsToggledOn());
    EXPECT_TRUE(ability->BlockIsShown());
    // Tile coordinates map to the ground plane, with the tile's y as world z: (6, 2) stands at (6,
    // 0, 2).
    EXPECT_EQ(ability->BlockInstance()->transform()->position(), glm::vec3(6.0f, 0.0f, 2.0f));
    EXPECT_EQ(StateOf({6, 2}), BoardMovableState::StaticBlocked);
    EXPECT_EQ(board->SpawnedBlockMapPos, (TilePos{6, 2}));
    ASSERT_NE(ability->BlockAnimator(), nullptr);
    EXPECT_TRUE(ability->BlockAnimator()->GetBool(SpawnBlockAbility::PlayAnimBoolHash));
    // The step from (6, 1) in direction (0, 1) leads onto (6, 2), the block's tile.
    EXPECT_FALSE(board->IsDirectionTraversable({6, 1}, {0, 1})) << "nothing walks into the block";
    ExpectNoErrors();
}

TEST_F(SpawnBlock, RaisingItAgainMovesIt) {
    ASSERT_TRUE(Raise({6, 2}));
    // Refilled so that the price of the first raise cannot be the reason for a refused second one.
    user->SetAPToFull(true);
    ASSERT_TRUE(ability->TrySetToggle(true));
    board->OnAbilityHighlightedTilePicked({5, 1});
    EXPECT_FALSE(ability->BlockAnimator()->GetBool(SpawnBlockAbility::PlayAnimBoolHash)) << "the old block sinks";
    // The obstacle moves in one go at the end of the wait. Until then the old tile stays blocked,
    // although its block is already sinking.
    EXPECT_EQ(StateOf({6, 2}), BoardMovableState::StaticBlocked) << "until the new one stands";
    ASSERT_TRUE(RunUntil([this] { return !board->MovementOnBoardInProgress(); }, 120));
    EXPECT_EQ(StateOf({6, 2}), BoardMovableState::Movable);
    EXPECT_EQ(StateOf({5, 1}), BoardMovableState::StaticBlocked);
    EXPECT_EQ(board->SpawnedBlockMapPos, (TilePos{5, 1}));
    ExpectNoErrors();
}

// Each raise pushes its snapshot before it changes anything, so two raises leave two states: no
// block with full points, then the block on (6, 2). Undo walks back through them in reverse, and
// the checks follow without a frame in between, so the restoring has to happen inside the call.
TEST_F(SpawnBlock, UndoPutsTheBlockWhereTheSnapshotHadIt) {
    const int ap = user->AP();
    ASSERT_TRUE(Raise({6, 2}));
    user->SetAPToFull(true);
    ASSERT_TRUE(Raise({5, 1}));

    board->Undo();
    EXPECT_TRUE(ability->BlockIsShown());
    EXPECT_EQ(ability->BlockInstance()->transform()->position(), glm::vec3(6.0f, 0.0f, 2.0f));
    EXPECT_EQ(StateOf({6, 2}), BoardMovableState::StaticBlocked);
    EXPECT_EQ(StateOf({5, 1}), BoardMovableState::Movable);

    board->Undo();
    EXPECT_FALSE(ability->BlockIsShown()) << "the first snapshot had no block";
    EXPECT_EQ(StateOf({6, 2}), BoardMovableState::Movable);
    EXPECT_EQ(board->SpawnedBlockMapPos, BoardManager::InvalidMapPos);
    // The points were read before the first raise, so this also shows that the first snapshot was
    // taken before the cost was paid.
    EXPECT_EQ(user->AP(), ap);
    EXPECT_FALSE(ability->IsToggledOn());
    ExpectNoErrors();
}

TEST_F(SpawnBlock, TheSimulatedSquareSkipsSimulatedPawnsAndBallsAndTheAIHasNoSimulation) {
    virel::AIBoardState state = BoardState();
    const int index = IndexOf(state, user);
    // The index is used as a subscript below, so a user not found must end the test here.
    ASSERT_GE(index, 0);
    // Move the simulated user and put a simulated ball down; the live board stays as it is.
    state.EditPawnStates()[index].MapPos = TilePos{6, 6};
    state.EditStaticBallPositions().push_back(TilePos{5, 5});
    // This overload reads the given state alone. The live user still stands on (7, 0), so a result
    // built around that corner would show that the live board had leaked in.
    const std::vector<TilePos> targets = ability->GetTargets(state, index);
    EXPECT_EQ(std::find(targets.begin(), targets.end(), TilePos{6, 6}), targets.end()) << "the simulated user";
    EXPECT_EQ(std::find(targets.begin(), targets.end(), TilePos{7, 7}), targets.end()) << "the opponent";
    EXPECT_EQ(std::find(targets.begin(), targets.end(), TilePos{5, 5}), targets.end()) << "the simulated ball";
    // Around (6, 6) the square is cut to x 4 to 7 and y 4 to 7, sixteen tiles; the user, the
    // opponent on (7, 7) and the ball on (5, 5) take three away.
    EXPECT_EQ(targets.size(), 13u) << "a 4 by 4 corner square minus three";
    // The pointer's type selects which interface the lookup searches for.
    virel::IAIBoardStateProcessor* processor = nullptr;
    EXPECT_FALSE(user->TryGetAbilityComponent(processor)) << "without a simulation the AI never uses the block";
}

TEST_F(SpawnBlock, ARefusedRaiseChangesNothing) {
    board->PutStaticBallToBoard({6, 1});
    const int ap = user->AP();
    const int snapshots = board->SnapShotCount();
    const std::size_t errors = _log.errors().size();
    // Three reasons for a refusal: a resting ball, the user's own tile and a tile off the board.
    // Each routine must still run to its end, and each adds one line to the error log, hence the
    // count of three below.
    for (TilePos tile : {TilePos{6, 1}, user->MapPos(), TilePos{-1, 3}}) {
        ASSERT_TRUE(RunToEnd(ability->ExecuteWithTarget(tile)));
    }
    EXPECT_EQ(user->AP(), ap);
    EXPECT_EQ(board->SnapShotCount(), snapshots);
    EXPECT_FALSE(ability->BlockIsShown());
    EXPECT_EQ(_log.errors().size(), errors + 3);
}

TEST_F(SpawnBlock, WhenTheMatchSceneUnloadsTheBoardIsLeftAlone) {
    ASSERT_TRUE(Raise({6, 2}));
    // The mask holds one bit per tile in rows of eight, so (6, 2) is bit 2 * 8 + 6 = 22.
    const std::uint64_t bit = std::uint64_t{1} << (2 * 8 + 6);
    // Checked before leaving as well, since the later check would prove nothing if the bit had
    // come from elsewhere or had never been set.
    ASSERT_NE(virel::Pathfinding::Data.GetBlockedTiles(Team::Team1, false, {0, 0}) & bit, 0u);
    LeaveMatch();
    Frames(2);
    EXPECT_NE(virel::Pathfinding::Data.GetBlockedTiles(Team::Team1, false, {0, 0}) & bit, 0u)
        << "nothing is de-registered on the way out";
    ExpectNoErrors();
}

// The counterpart to the scene unload above: when just the pawn goes and the match carries on, the
// tile has to be freed and the snapshot handler removed, or later moves and undos would meet a
// block that no longer exists.
TEST_F(SpawnBlock, AUserRemovedMidMatchTakesItsBlockOffTheBoard) {
    ASSERT_TRUE(Raise({6, 2}));
    const std::size_t listeners = board->OnSnapShotApplied.ListenerCount();
    // A Ref can be tested after its object is destroyed, which a plain pointer cannot. The user
    // and ability pointers must not be used after DestroyPawn.
    engine::Ref<engine::GameObject> block(ability->BlockInstance());
    teams->DestroyPawn(user);
    Frames(2);
    EXPECT_FALSE(block) << "the block goes with its ability";
    EXPECT_EQ(StateOf({6, 2}), BoardMovableState::Movable);
    EXPECT_TRUE(board->IsDirectionTraversable({6, 1}, {0, 1}));
    EXPECT_EQ(board->OnSnapShotApplied.ListenerCount(), listeners - 1) << "no handler is left on the board";
    ExpectNoErrors();
}

TEST_F(SpawnBlock, ARaiseStopsCleanlyWhenTheMatchSceneUnloadsMidWay) {
    vtest::RoutineRunner* runner = Runner();
    runner->Run(ability->ExecuteWithTarget({6, 2}));
    Frames(5);
    // Makes sure that the routine is still waiting when the scene goes; otherwise the test would
    // pass without cutting anything short.
    ASSERT_FALSE(runner->done);
    LeaveMatch();
    Frames(40);
    // The runner is read after the match has gone, so it has to outlive the match scene.
    EXPECT_TRUE(runner->done);
    ExpectNoErrors();
}

} // namespace
