// The decoy summon on a live match: the tiles it offers, the summon after the
// animation's wait, one decoy at a time, undo, removal at the user's next turn
// start, and summons cut short by the pawn or the whole match going away.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/AbilityComponents/SpawnDecoyAbility.h"
#include "game/Core/Abilities/IPriorityTarget.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "tests/abilities_beams/BeamsFixture.h"

namespace {

using virel::AbilityTypes;
using virel::CharacterTypes;
using virel::PawnHandler;
using virel::SpawnDecoyAbility;
using virel::Team;
using virel::TilePos;

// Orders by x, then by y, so (2, 4) comes before (3, 2). It gives std::sort a fixed order, and
// lists can then be compared whatever order the ability or the board returns them in.
bool TileLess(TilePos a, TilePos b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

// Fixture with the user on (3, 3) and walls that shut the steps to (4, 3) and (3, 4). The tests
// share this one user and find decoys by searching the live pawns, so they can compare the board's
// view with the pawn that the ability itself remembers.
class SpawnDecoy : public vtest::AbilityMatch {
protected:
    void SetUp() override {
        AbilityMatch::SetUp();
        // Walls on the west side of (4, 3) and the south side of (3, 4): both ways to (4, 4) are shut.
        ASSERT_TRUE(LoadSmallMatch({{"GuttersWest", {{4, 3}}}, {"GuttersSouth", {{3, 4}}}}));
        // Confirms that the walls took effect, because the expected tile lists below depend on
        // them.
        ASSERT_FALSE(board->IsDirectionTraversable({3, 3}, {1, 0}));
        ASSERT_FALSE(board->IsDirectionTraversable({3, 3}, {0, 1}));
        user = Place({3, 3}, Team::Team1, AbilityTypes::SpawnDecoy);
        ability = AbilityOf<SpawnDecoyAbility>(user);
        ASSERT_NE(ability, nullptr) << "the shipped SpawnDecoy template holds the ability";
    }

    // Switches on, picks the tile as a tap would, and runs the summon's wait.
    bool Summon(TilePos tile) {
        if (!ability->TrySetToggle(true)) {
            return false;
        }
        board->OnAbilityHighlightedTilePicked(tile);
        return RunUntil([this] { return !board->MovementOnBoardInProgress(); }, 120);
    }

    // Searches the active pawns of both teams afresh on each call. The pointers are good only
    // until the next summon, undo or turn change, any of which may remove a decoy, so tests call
    // it again instead of keeping a list.
    std::vector<PawnHandler*> Decoys() const {
        std::vector<PawnHandler*> found;
        for (PawnHandler* pawn : teams->GetAllActivePawns()) {
            if (pawn->CharacterType == CharacterTypes::Decoy) {
                found.push_back(pawn);
            }
        }
        return found;
    }

    PawnHandler* user = nullptr;
    SpawnDecoyAbility* ability = nullptr;
};

TEST_F(SpawnDecoy, OffersFreeNeighboursReachableWithoutCrossingAWall) {
    std::vector<TilePos> targets = ability->GetTargets(user->MapPos());
    std::sort(targets.begin(), targets.end(), TileLess);
    // West and north are open: (2, 3), (3, 2) and the diagonals reached through them.
    const std::vector<TilePos> expected{{2, 2}, {2, 3}, {2, 4}, {3, 2}, {4, 2}};
    // A diagonal counts when one of its two-step routes is open: (2, 4) is reached through (2, 3),
    // and (4, 2) through (3, 2). The tile (4, 4) would need (4, 3) or (3, 4) first, and both of
    // those steps are walled.
    EXPECT_EQ(targets, expected) << "(4, 4) lies behind two walls";

    // Switching on must light the same tiles that GetTargets offers, or a player could tap a tile
    // that the ability then turns down.
    ASSERT_TRUE(ability->TrySetToggle(true));
    std::vector<TilePos> lit;
    for (virel::TileHandler* tile : board->GetHighlightedTiles()) {
        lit.push_back(tile->MapPos());
    }
    std::sort(lit.begin(), lit.end(), TileLess);
    EXPECT_EQ(lit, expected);
}

// Fills the five offered tiles one by one with pawns of both teams and resting balls.
TEST_F(SpawnDecoy, AUserBoxedInByPawnsAndBallsGetsNoTile) {
    Place({2, 3}, Team::Team2, AbilityTypes::None, CharacterTypes::KidForest);
    Place({2, 4}, Team::Team1, AbilityTypes::None);
    board->PutStaticBallToBoard({3, 2});
    board->PutStaticBallToBoard({2, 2});
    // The way to (4, 2) leads through (3, 2), where a ball now lies, so a resting ball takes its
    // own tile out of the list but does not close the route past it.
    ASSERT_FALSE(ability->GetTargets(user->MapPos()).empty()) << "(4, 2) is still free";
    Place({4, 2}, Team::Team2, AbilityTypes::None, CharacterTypes::KidForest);
    EXPECT_TRUE(ability->GetTargets(user->MapPos()).empty());
}

TEST_F(SpawnDecoy, TheDecoyAppearsAfterTheSummonAnimationInTheUsersTeam) {
    const int ap = user->AP();
    const int snapshots = board->SnapShotCount();
    ASSERT_TRUE(ability->TrySetToggle(true));
    board->OnAbilityHighlightedTilePicked({2, 3});
    // The toggle goes off at the pick, unlike the block's, which stays on through its wait.
    EXPECT_FALSE(ability->IsToggledOn());
    EXPECT_EQ(user->AP(), ap - ability->APCost());
    EXPECT_EQ(board->SnapShotCount(), snapshots + 1) << "the summon can be undone";
    EXPECT_TRUE(board->MovementOnBoardInProgress());
    // Twenty frames fall inside the wait, so a decoy found here would have been spawned too early.
    Frames(20);
    EXPECT_TRUE(Decoys().empty()) << "not before the animation's wait";
    ASSERT_TRUE(RunUntil([this] { return !board->MovementOnBoardInProgress(); }, 60));
    const std::vector<PawnHandler*> decoys = Decoys();
    // Must stop the test on a wrong count, since the next checks index the list.
    ASSERT_EQ(decoys.size(), 1u);
    EXPECT_EQ(decoys[0]->MapPos(), (TilePos{2, 3}));
    EXPECT_EQ(decoys[0]->PawnTeam, Team::Team1);
    EXPECT_EQ(decoys[0]->GetAbilityType(), AbilityTypes::Decoy) << "the decoy's own ability comes from its definition";
    virel::IPriorityTarget* lure = nullptr;
    EXPECT_TRUE(decoys[0]->TryGetAbilityComponent(lure)) << "the decoy draws the computer player's throws";
    // The ability, the team list and the board must agree on one and the same pawn; the ability
    // uses its own pointer to remove the decoy later.
    EXPECT_EQ(ability->SpawnedPawn(), decoys[0]);
    EXPECT_EQ(board->GetPawnOnMapPos({2, 3}), decoys[0]);
    ExpectNoErrors();
}

TEST_F(SpawnDecoy, ASecondSummonRemovesTheFirstBeforeItsAnimation) {
    ASSERT_TRUE(Summon({2, 3}));
    PawnHandler* first = ability->SpawnedPawn();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(ability->TrySetToggle(true));
    // No frame runs before the following checks, so the old decoy leaves the board inside the pick
    // itself and its tile is free during the new summon's wait.
    board->OnAbilityHighlightedTilePicked({3, 2});
    EXPECT_TRUE(Decoys().empty()) << "the first decoy goes at the pick";
    EXPECT_EQ(board->GetPawnOnMapPos({2, 3}), nullptr);
    ASSERT_NE(ability->DestroyDecoyVFXInstance(), nullptr);
    EXPECT_TRUE(ability->DestroyDecoyVFXInstance()->activeSelf());
    // The effect plays where the old decoy stood: tile (2, 3) is world (2, 0, 3), not the newly
    // picked (3, 2).
    EXPECT_EQ(ability->DestroyDecoyVFXInstance()->transform()->position(), glm::vec3(2.0f, 0.0f, 3.0f));
    ASSERT_TRUE(RunUntil([this] { return !board->MovementOnBoardInProgress(); }, 60));
    ASSERT_EQ(Decoys().size(), 1u);
    EXPECT_EQ(Decoys()[0]->MapPos(), (TilePos{3, 2}));
}

TEST_F(SpawnDecoy, UndoingASummonTakesTheDecoyAwayAndGivesThePointBack) {
    const int ap = user->AP();
    ASSERT_TRUE(Summon({2, 3}));
    ASSERT_EQ(Decoys().size(), 1u);
    board->Undo();
    // One frame is run after the undo before the pawns are counted.
    Frames(1);
    EXPECT_TRUE(Decoys().empty());
    // A pointer left over from before the undo would make the next summon remove a pawn that is no
    // longer there.
    EXPECT_EQ(ability->SpawnedPawn(), nullptr) << "the ability holds no decoy to remove";
    EXPECT_EQ(user->AP(), ap);
    EXPECT_EQ(board->GetBoardMovableStateForTile({2, 3}), virel::BoardMovableState::Movable);

    // Undoing the second of two summons brings the first decoy back, and the ability finds it.
    ASSERT_TRUE(Summon({2, 3}));
    // This pick removes the decoy on (2, 3), yet undo brings it back, so the snapshot has to be
    // taken before the removal.
    ASSERT_TRUE(Summon({3, 2}));
    board->Undo();
    Frames(1);
    ASSERT_EQ(Decoys().size(), 1u);
    EXPECT_EQ(Decoys()[0]->MapPos(), (TilePos{2, 3}));
    // Compared with a fresh search, because the restored decoy need not be the same object as
    // before.
    EXPECT_EQ(ability->SpawnedPawn(), Decoys()[0]);
}

TEST_F(SpawnDecoy, TheDecoyLastsThroughTheOpposingTurnAndGoesAtTheUsersNext) {
    ASSERT_TRUE(Summon({2, 3}));
    ASSERT_TRUE(EndTurnAndWait());
    // Confirms that the first turn end handed over to the opponents, so the decoy's survival is
    // checked in their turn and not in a second one of the user's.
    ASSERT_EQ(match->CurrentActiveTeam(), Team::Team2);
    EXPECT_EQ(Decoys().size(), 1u) << "still there for the opponents' turn";
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_TRUE(Decoys().empty()) << "removed at the user's team's turn start";
    EXPECT_EQ(ability->SpawnedPawn(), nullptr);
    EXPECT_EQ(board->GetPawnOnMapPos({2, 3}), nullptr);
    // Taking the decoy away must not be announced as its team's defeat; the user is still
    // standing.
    EXPECT_TRUE(events.end() == std::find(events.begin(), events.end(), "Eliminated Team1"));
}

TEST_F(SpawnDecoy, ASummonOnATakenTileIsRefused) {
    Place({2, 3}, Team::Team2, AbilityTypes::None, CharacterTypes::KidForest);
    const int ap = user->AP();
    const int snapshots = board->SnapShotCount();
    const std::size_t errors = _log.errors().size();
    // Run directly, since the pick is not the path under test: the ability itself has to check the
    // tile before it pays, pushes a snapshot or spawns.
    ASSERT_TRUE(RunToEnd(ability->ExecuteWithTarget({2, 3})));
    EXPECT_EQ(user->AP(), ap);
    EXPECT_EQ(board->SnapShotCount(), snapshots);
    EXPECT_TRUE(Decoys().empty());
    EXPECT_EQ(_log.errors().size(), errors + 1);
}

// The busy flag set at the pick is normally cleared when the summon finishes. With the pawn gone
// that end is never reached, so the flag must be cleared another way, or the match would wait
// forever.
TEST_F(SpawnDecoy, ASummonCutShortByItsPawnsRemovalLeavesTheBoardAtRest) {
    ASSERT_TRUE(ability->TrySetToggle(true));
    board->OnAbilityHighlightedTilePicked({2, 3});
    Frames(5);
    // The board has to be busy at this point, or the wait below would succeed without testing
    // anything.
    ASSERT_TRUE(board->MovementOnBoardInProgress());
    teams->DestroyPawn(user);
    ASSERT_TRUE(RunUntil([this] { return !board->MovementOnBoardInProgress(); }, 60))
        << "the board does not stay busy for a summon that can no longer finish";
    // Gives a summon that was still running in spite of the removal time to place its decoy, so
    // that the empty list means something.
    Frames(40);
    EXPECT_TRUE(Decoys().empty());
}

TEST_F(SpawnDecoy, ASummonStopsCleanlyWhenTheMatchSceneUnloadsMidWay) {
    vtest::RoutineRunner* runner = Runner();
    runner->Run(ability->ExecuteWithTarget({2, 3}));
    Frames(5);
    ASSERT_FALSE(runner->done);
    LeaveMatch();
    // Runs on well past the five frames already spent, so that a step still pending after the
    // unload would get its chance to touch the lost match and log an error.
    Frames(40);
    EXPECT_TRUE(runner->done);
    ExpectNoErrors();
}

} // namespace
