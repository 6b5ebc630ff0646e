// The board's moves: the standard walk and its pick-up, refused targets, the
// ability-driven moves and their undo rules, the swap of two pawns, and the
// pick-up check on tiles with several balls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/ICannotHoldBall.h"
#include "game/Core/Abilities/ITeleport.h"
#include "game/Core/BoardItems/SlowTrap.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/GridPathfinding/Grid8x8.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace probe {

class Teleporter : public virel::BaseAbilityComponent, public virel::ITeleport {};

class NoBallHands : public virel::BaseAbilityComponent, public virel::ICannotHoldBall {
public:
    bool DisplaceBall() const override { return displace; }
    bool displace = true;
};

} // namespace probe

namespace {

using virel::BoardManager;
using virel::BoardMovableState;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;
using Rule = BoardManager::CustomUndoRule;

std::uint64_t Bit(TilePos tile) { return virel::Grid8x8::MaskFromCoord(tile); }

class Moves : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        // OpenField: the heroine on (3, 1), balls on (3, 3) and (4, 4), opponents on (4, 6) and (6, 7).
        ASSERT_TRUE(LoadMatch(engine::Json{{"_levelAsset", "OpenField"}, {"SkipLoadoutPhase", true}}));
        heroine = FirstOf(Team::Team1);
        opponent = FirstOf(Team::Team2);
        ASSERT_NE(heroine, nullptr);
        ASSERT_NE(opponent, nullptr);
        ASSERT_EQ(match->CurrentActiveTeam(), Team::Team1);
        board->OnPawnMoveStarted.Add(this, [this](PawnHandler*) { journal.push_back("started"); });
        board->OnPawnMoved.Add(this, [this](PawnHandler*, bool ability) {
            journal.push_back(ability ? "moved ability" : "moved");
        });
        board->OnPawnPickedUpBallFromFloor.Add(this, [this](PawnHandler*) { journal.push_back("picked up"); });
        virel::AbilityEvents::BonusMoveUsed.Add(this, [this](PawnHandler*) { journal.push_back("bonus"); });
    }

    void TearDown() override {
        virel::AbilityEvents::BonusMoveUsed.RemoveAll(this);
        MatchHarness::TearDown();
    }

    // Runs the routine on the board and frames until it and every movement are over.
    void Run(engine::Routine routine) {
        engine::Coroutine running = board->StartCoroutine(std::move(routine));
        ASSERT_TRUE(RunUntil([&] { return !running.IsRunning() && !board->MovementOnBoardInProgress(); }, 1200));
    }

    template <typename T>
    static T* Give(PawnHandler* pawn) {
        virel::AbilityComposition* composition = pawn->GetAbilityComposition();
        T* component = composition->gameObject()->AddComponent<T>();
        component->Init(pawn);
        pawn->SetAbilityComposition(composition);
        return component;
    }

    int ActiveBallsOn(TilePos tile) const { return static_cast<int>(board->GetBallsOnMapPos(tile).ToList().size()); }

    PawnHandler* heroine = nullptr;
    PawnHandler* opponent = nullptr;
    std::vector<std::string> journal;
};

TEST_F(Moves, AWalkOntoABallCostsOnePointReRegistersThePawnAndPicksTheBallUp) {
    const int ap = heroine->AP();
    Run(board->MovePawnToTile(heroine, {3, 3}, false));
    EXPECT_EQ(heroine->MapPos(), (TilePos{3, 3}));
    EXPECT_EQ(heroine->AP(), ap - 1) << "one point whatever the length";
    EXPECT_TRUE(heroine->IsHoldingBall());
    EXPECT_EQ(ActiveBallsOn({3, 3}), 0);
    EXPECT_EQ(board->GetBoardMovableStateForTile({3, 1}), BoardMovableState::Movable);
    EXPECT_EQ(board->GetBoardMovableStateForTile({3, 3}), BoardMovableState::DynamicBlocked);
    EXPECT_EQ(board->GetPawnOnMapPos({3, 3}), heroine);
    EXPECT_EQ(board->GetPawnOnMapPos({3, 1}), nullptr);
    const std::uint64_t mask = virel::Pathfinding::Data.GetPawnPositions(Team::Team1);
    EXPECT_TRUE(mask & Bit({3, 3}));
    EXPECT_FALSE(mask & Bit({3, 1}));
    EXPECT_EQ(journal, (std::vector<std::string>{"started", "picked up", "moved"}));
    EXPECT_EQ(board->SnapShotCount(), 1) << "an undo snapshot before the move";
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

TEST_F(Moves, ATeleportingPawnIsPlacedOnTheTargetAtOnce) {
    Give<probe::Teleporter>(heroine);
    const int ap = heroine->AP();
    engine::Coroutine move = board->StartCoroutine(board->MovePawnToTile(heroine, {6, 2}, false));
    EXPECT_EQ(heroine->transform()->position(), glm::vec3(6.0f, 0.0f, 2.0f)) << "no walk";
    ASSERT_TRUE(RunUntil([&] { return !move.IsRunning(); }));
    EXPECT_EQ(heroine->MapPos(), (TilePos{6, 2}));
    EXPECT_EQ(heroine->AP(), ap - 1);
    EXPECT_EQ(journal, (std::vector<std::string>{"started", "moved ability"}));
}

TEST_F(Moves, AWalkEndedByASlowTrapRegistersThePawnOnTheTrapAndStillCostsAPoint) {
    engine::GameObject* object = engine::GameObject::Create("SlowTrap");
    object->AddComponent<virel::SlowTrap>()->Init({4, 5});
    ASSERT_EQ(opponent->MapPos(), (TilePos{4, 6}));
    opponent->SetAPToFull(true);
    const int ap = opponent->AP();
    ASSERT_GT(ap, 0);
    Run(board->MovePawnToTile(opponent, {4, 3}, false));
    EXPECT_EQ(opponent->MapPos(), (TilePos{4, 5})) << (_log.errors().empty() ? "" : _log.errors().front());
    EXPECT_EQ(board->GetPawnOnMapPos({4, 5}), opponent);
    EXPECT_EQ(board->GetBoardMovableStateForTile({4, 3}), BoardMovableState::Movable);
    EXPECT_EQ(board->GetBoardMovableStateForTile({4, 6}), BoardMovableState::Movable);
    EXPECT_EQ(opponent->AP(), ap - 1);
}

TEST_F(Moves, APawnThatCannotHoldTheBallPushesEveryBallOfItsTileAwayOrLeavesThem) {
    for (bool displace : {true, false}) {
        probe::NoBallHands* hands = Give<probe::NoBallHands>(heroine);
        hands->displace = displace;
        const TilePos target = displace ? TilePos{3, 3} : TilePos{4, 4};
        board->PutStaticBallToBoard(target);
        ASSERT_EQ(ActiveBallsOn(target), 2);
        const int balls = board->TotalBallCount();
        Run(board->MovePawnToTile(heroine, target, false));
        EXPECT_FALSE(heroine->IsHoldingBall());
        EXPECT_EQ(ActiveBallsOn(target), displace ? 0 : 2) << displace;
        EXPECT_EQ(board->TotalBallCount(), balls) << "no ball is lost";
        engine::Object::Destroy(hands);
        Frames(1);
    }
}

TEST_F(Moves, ABonusMoveSendsItsNoticeAfterTheMovedEvent) {
    Run(board->MovePawnToTile(heroine, {2, 2}, true));
    EXPECT_EQ(journal, (std::vector<std::string>{"started", "moved", "bonus"}));
}

TEST_F(Moves, ATargetThatIsNotMovableIsRefusedWithoutCostOrSnapshot) {
    const int ap = heroine->AP();
    const TilePos occupied = opponent->MapPos();
    Run(board->MovePawnToTile(heroine, occupied, false));
    EXPECT_EQ(heroine->MapPos(), (TilePos{3, 1}));
    EXPECT_EQ(heroine->AP(), ap);
    EXPECT_EQ(board->SnapShotCount(), 0);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(vtest::AnyContains(_log.errors(),
                                   "MovePawnToTile was for a non movable tile : " + virel::ToText(occupied)));
}

TEST_F(Moves, OfTwoBallsOnTheTargetOneIsPickedUpAndTheOtherStays) {
    board->PutStaticBallToBoard({3, 3});
    ASSERT_EQ(ActiveBallsOn({3, 3}), 2);
    Run(board->MovePawnToTile(heroine, {3, 3}, false));
    EXPECT_TRUE(heroine->IsHoldingBall());
    EXPECT_EQ(ActiveBallsOn({3, 3}), 1);
    EXPECT_EQ(board->TotalBallCount(), 3);
}

TEST_F(Moves, TheUndoRuleOfACustomMoveDecidesTheStack) {
    struct Case {
        Rule rule;
        int expected;
    };
    for (const Case& c : {Case{Rule::AllowUndo, 3}, Case{Rule::DisallowUndo, 0}, Case{Rule::IgnoreUndo, 2}}) {
        board->ClearSnapshots();
        board->PushNewUndoSnapShot();
        board->PushNewUndoSnapShot();
        bool called = false;
        const TilePos target = heroine->MapPos() == TilePos{2, 2} ? TilePos{2, 1} : TilePos{2, 2};
        int tweens = 0;
        auto tween = [&tweens](TilePos, PawnHandler*) -> engine::Routine {
            ++tweens;
            co_await engine::NextFrame{};
        };
        Run(board->CustomMovePawnToTile(heroine, heroine, target, tween, c.rule, [&called] { called = true; }));
        EXPECT_EQ(board->SnapShotCount(), c.expected) << static_cast<int>(c.rule);
        EXPECT_EQ(heroine->MapPos(), target);
        EXPECT_EQ(tweens, 1);
        EXPECT_TRUE(called);
    }
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "moved ability"), 3);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "started"), 0) << "custom moves raise no start event";
}

TEST_F(Moves, ASwapKeepsEachTeamsMaskOnItsOwnPawnsNewTile) {
    const TilePos heroineTile = heroine->MapPos();
    const TilePos opponentTile = opponent->MapPos();
    TilePos tweenTileA{-9, -9};
    auto tween = [&](TilePos tileForA, PawnHandler*, TilePos, PawnHandler*) -> engine::Routine {
        tweenTileA = tileForA;
        co_return;
    };
    Run(board->CustomMoveSwapPawnTiles(heroine, opponent, tween, Rule::IgnoreUndo, nullptr));
    EXPECT_EQ(tweenTileA, opponentTile);
    EXPECT_EQ(heroine->MapPos(), opponentTile);
    EXPECT_EQ(opponent->MapPos(), heroineTile);
    EXPECT_EQ(board->GetPawnOnMapPos(opponentTile), heroine);
    EXPECT_EQ(board->GetPawnOnMapPos(heroineTile), opponent);
    EXPECT_EQ(board->GetBoardMovableStateForTile(heroineTile), BoardMovableState::DynamicBlocked);
    EXPECT_EQ(board->GetBoardMovableStateForTile(opponentTile), BoardMovableState::DynamicBlocked);
    const std::uint64_t team1 = virel::Pathfinding::Data.GetPawnPositions(Team::Team1);
    const std::uint64_t team2 = virel::Pathfinding::Data.GetPawnPositions(Team::Team2);
    EXPECT_TRUE(team1 & Bit(opponentTile));
    EXPECT_FALSE(team1 & Bit(heroineTile));
    EXPECT_TRUE(team2 & Bit(heroineTile));
    EXPECT_FALSE(team2 & Bit(opponentTile));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "moved ability"), 2);
}

TEST_F(Moves, DuringTheOpponentsTurnNoUndoSnapshotIsTaken) {
    ASSERT_TRUE(EndTurnAndWait());
    ASSERT_EQ(match->CurrentActiveTeam(), Team::Team2);
    opponent->SetAPToFull(true);
    const TilePos target = {opponent->MapPos().x, opponent->MapPos().y - 1};
    Run(board->MovePawnToTile(opponent, target, false));
    EXPECT_EQ(opponent->MapPos(), target);
    EXPECT_EQ(board->SnapShotCount(), 0);
}

TEST_F(Moves, SpawningABallOnAPawnsTileLetsItPickTheBallUpAndAsksForASave) {
    AddSaveService();
    const int writes = save->WriteRequestCount();
    board->SpawnBallMidMatch(heroine->MapPos());
    ASSERT_TRUE(RunUntil([&] { return heroine->IsHoldingBall() && !heroine->IsAnimatingBallPickup; }));
    Frames(2);
    EXPECT_GT(save->WriteRequestCount(), writes);
    EXPECT_EQ(ActiveBallsOn(heroine->MapPos()), 0);
}

} // namespace
