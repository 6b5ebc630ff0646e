// The up-and-over lob on a live match: switching on only with the ball, the
// tiles it offers, the tap that picks a pawn's tile, the lob over a wall with
// its hit and bounce, the release onto a team-mate, and a lob cut by the
// match scene unloading.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/AbilityComponents/UpAndOverAbility.h"
#include "game/Core/Abilities/ICharacterSelectionBlocker.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "tests/abilities_beams/BeamsFixture.h"

namespace {

using virel::AbilityTypes;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;
using virel::UpAndOverAbility;

class UpAndOver : public vtest::AbilityMatch {
protected:
    void SetUp() override {
        AbilityMatch::SetUp();
        // A wall on the west side of (3, 3), between the user and its targets.
        ASSERT_TRUE(LoadSmallMatch({{"GuttersWest", {{3, 3}}}}));
        user = Place({1, 3}, Team::Team1, AbilityTypes::UpAndOver);
        ability = AbilityOf<UpAndOverAbility>(user);
        ASSERT_NE(ability, nullptr) << "the shipped UpAndOver template holds the ability";
        ASSERT_GT(ability->RiseCurve().lastKeyTime(), 0.0f);
        ASSERT_GT(ability->FallCurve().lastKeyTime(), 0.0f);
        engine::Random::InitState(7);
    }

    std::vector<TilePos> HighlightedTiles() {
        std::vector<TilePos> tiles;
        for (virel::TileHandler* tile : board->GetHighlightedTiles()) {
            tiles.push_back(tile->MapPos());
        }
        return tiles;
    }

    PawnHandler* user = nullptr;
    UpAndOverAbility* ability = nullptr;
};

TEST_F(UpAndOver, OnlyAPawnHoldingTheBallCanSwitchItOn) {
    for (int ap : {0, 1, 2}) {
        SCOPED_TRACE(ap);
        user->SetIsHoldingBall(false);
        user->SetAP(ap);
        EXPECT_FALSE(ability->TrySetToggle(true));
        ASSERT_TRUE(ability->GetHintString().has_value());
        EXPECT_EQ(*ability->GetHintString(), "Needs the ball in hand.");
    }
    user->SetInfiniteAP(true);
    EXPECT_FALSE(ability->TrySetToggle(true)) << "no ball, however many points";
    user->SetInfiniteAP(false);

    user->SetAPToFull(true);
    user->SetIsHoldingBall(true);
    EXPECT_FALSE(ability->GetHintString().has_value());
    virel::ICharacterSelectionBlocker* blocker = nullptr;
    ASSERT_TRUE(user->TryGetAbilityComponent(blocker));
    EXPECT_FALSE(blocker->ShouldIgnoreCharacterSelection());
    EXPECT_TRUE(ability->TrySetToggle(true));
    EXPECT_TRUE(blocker->ShouldIgnoreCharacterSelection()) << "while on, taps on pawns pick tiles";
}

TEST_F(UpAndOver, OffersOpponentsAndFreeHandedTeamMatesAndHighlightsThem) {
    PawnHandler* holdingMate = Place({1, 5}, Team::Team1, AbilityTypes::None);
    holdingMate->SetIsHoldingBall(true);
    PawnHandler* freeMate = Place({5, 1}, Team::Team1, AbilityTypes::None);
    PawnHandler* holdingOpponent = Place({4, 3}, Team::Team2, AbilityTypes::None, virel::CharacterTypes::KidForest);
    holdingOpponent->SetIsHoldingBall(true);
    user->SetIsHoldingBall(true);

    std::vector<TilePos> expected;
    for (PawnHandler* pawn : teams->GetAllActivePawns()) {
        const bool freeMateOfUser = pawn->PawnTeam == Team::Team1 && pawn != user && !pawn->IsHoldingBall();
        if (freeMateOfUser || pawn->PawnTeam == Team::Team2) {
            expected.push_back(pawn->MapPos());
        }
    }
    EXPECT_NE(std::find(expected.begin(), expected.end(), freeMate->MapPos()), expected.end());
    EXPECT_EQ(std::find(expected.begin(), expected.end(), holdingMate->MapPos()), expected.end());
    EXPECT_EQ(std::find(expected.begin(), expected.end(), user->MapPos()), expected.end());
    EXPECT_EQ(ability->GetTargets(), expected);
    EXPECT_NE(std::find(expected.begin(), expected.end(), TilePos{4, 3}), expected.end());

    ASSERT_TRUE(ability->TrySetToggle(true));
    std::vector<TilePos> lit = HighlightedTiles();
    std::sort(lit.begin(), lit.end(), [](TilePos a, TilePos b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    std::sort(expected.begin(), expected.end(), [](TilePos a, TilePos b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    EXPECT_EQ(lit, expected);
}

TEST_F(UpAndOver, TheLobClearsTheWallHitsTheOpponentAndBouncesOffAtRandom) {
    PawnHandler* target = Place({4, 3}, Team::Team2, AbilityTypes::None, virel::CharacterTypes::KidForest);
    user->SetIsHoldingBall(true);
    board->SetSelectedCharacter(user);
    board->PushNewUndoSnapShot();
    std::vector<std::pair<PawnHandler*, PawnHandler*>> used;
    virel::AbilityEvents::UpAndOverUsed.Add([&](PawnHandler* a, PawnHandler* b) { used.emplace_back(a, b); });
    const int ap = user->AP();
    const int hp = target->HP();
    ASSERT_TRUE(ability->TrySetToggle(true));

    board->OnAbilityHighlightedTilePicked({4, 3});  // the tap on the opponent
    EXPECT_FALSE(ability->IsToggledOn());
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0].first, user);
    EXPECT_EQ(used[0].second, target);
    EXPECT_EQ(user->AP(), ap - ability->APCost());
    EXPECT_EQ(board->SnapShotCount(), 0) << "the lob empties the undo stack";
    ASSERT_TRUE(RunUntil([&] { return board->SelectedPawn() == nullptr; }, 120))
        << "nobody is selected during the lob, from the clip's release on";
    EXPECT_FALSE(user->IsHoldingBall());

    virel::DynamicBallHandler* ball = board->DynamicBallInstance();
    ASSERT_NE(ball, nullptr);
    float peak = 0.0f;
    glm::vec3 lastCarried{0.0f};
    float settledAt = -1.0f;
    float reselectedAt = -1.0f;
    bool flew = false;
    for (int frame = 0; frame < 900 && reselectedAt < 0.0f; ++frame) {
        Frames(1);
        if (ball->ScriptedMoveInProgress()) {
            peak = std::max(peak, ball->transform()->position().y);
            lastCarried = ball->transform()->position();
        }
        flew = flew || ball->BallIsInTheAir();
        if (flew && settledAt < 0.0f && !ball->BallIsInTheAir()) {
            settledAt = engine::Time::time();
        }
        if (board->SelectedPawn() == user) {
            reselectedAt = engine::Time::time();
        }
    }
    EXPECT_GT(peak, 5.0f) << "the ball goes up high";
    EXPECT_NEAR(lastCarried.x, 4.0f, 1e-3f) << "it comes down straight over the target";
    EXPECT_NEAR(lastCarried.z, 3.0f, 1e-3f);
    EXPECT_GT(lastCarried.y, 1.0f) << "the bounce starts above the target";
    EXPECT_EQ(target->HP(), hp - 1) << "the drop counts as a hit";
    ASSERT_GE(settledAt, 0.0f);
    ASSERT_GE(reselectedAt, 0.0f) << "the user is selected again";
    EXPECT_NEAR(reselectedAt - settledAt, ability->WaitAfterUsed(), 2.5f / 60.0f);
    EXPECT_TRUE(RunUntil([this] { return !board->MovementOnBoardInProgress(); }, 120));
    EXPECT_EQ(board->TotalBallCount(), 1) << "the ball is back on the board";
    const std::vector<TilePos> resting = BallTiles();
    ASSERT_EQ(resting.size(), 1u);
    EXPECT_NE(resting[0], target->MapPos()) << "the ball bounced off the target";
}

TEST_F(UpAndOver, DroppedOnAFreeTeamMateTheBallIsCaught) {
    PawnHandler* mate = Place({5, 3}, Team::Team1, AbilityTypes::None);
    user->SetIsHoldingBall(true);
    ASSERT_TRUE(ability->TrySetToggle(true));
    board->OnAbilityHighlightedTilePicked({5, 3});
    ASSERT_TRUE(RunUntil([&] { return !board->MovementOnBoardInProgress() && board->SelectedPawn() == user; }, 900));
    EXPECT_TRUE(mate->IsHoldingBall());
    EXPECT_FALSE(user->IsHoldingBall());
    EXPECT_EQ(board->TotalBallCount(), 1);
}

TEST_F(UpAndOver, ARefusedLobChangesNothing) {
    user->SetIsHoldingBall(true);
    const int ap = user->AP();
    const std::size_t errors = _log.errors().size();
    ability->ExecuteWithTarget({6, 6});  // nobody there
    Frames(2);
    EXPECT_EQ(user->AP(), ap);
    EXPECT_TRUE(user->IsHoldingBall());
    EXPECT_FALSE(board->MovementOnBoardInProgress());
    EXPECT_EQ(_log.errors().size(), errors + 1);

    // A stale highlight picked after switching off launches nothing.
    Place({4, 3}, Team::Team2, AbilityTypes::None, virel::CharacterTypes::KidForest);
    ASSERT_TRUE(ability->TrySetToggle(true));
    ASSERT_TRUE(ability->TrySetToggle(false));
    board->OnAbilityHighlightedTilePicked({4, 3});
    Frames(2);
    EXPECT_EQ(user->AP(), ap);
    EXPECT_TRUE(user->IsHoldingBall());
}

TEST_F(UpAndOver, ALobStopsCleanlyWhenTheMatchSceneUnloadsMidFlight) {
    Place({4, 3}, Team::Team2, AbilityTypes::None, virel::CharacterTypes::KidForest);
    user->SetIsHoldingBall(true);
    ASSERT_TRUE(ability->TrySetToggle(true));
    board->OnAbilityHighlightedTilePicked({4, 3});
    Frames(20);
    ASSERT_TRUE(board->MovementOnBoardInProgress());
    LeaveMatch();
    Frames(60);
    EXPECT_FALSE(kestrel::Service<virel::BoardManager>::IsValid());
    ExpectNoErrors();
}

} // namespace
