// The damage gate on a running board: the tiles it offers, summoning and moving
// the one pillar, what takes it away (undo, turn end, knock-out), the computer
// player's targets and simulation against the real ability, the charge it
// gives to throws through it, and a summon cut short by its scene going.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/SceneManager.h"
#include "game/AbilityComponents/DamageGateAbility.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/BoardItems/DamageGatePillar.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "tests/specialtiles/SpecialTilesFixture.h"

namespace {

using virel::AIBoardState;
using virel::BaseBuffComponent;
using virel::DamageGateAbility;
using virel::PawnHandler;
using virel::ThrowAimData;
using virel::TilePos;

constexpr float kNorth = 1.5707964f;

class DamageGate : public vtest::SpecialTilesMatch {
protected:
    DamageGateAbility* Give(PawnHandler* pawn) {
        pawn->SetAbility(virel::AbilityTypes::DamageGate);
        Frames(1);
        DamageGateAbility* gate = nullptr;
        pawn->TryGetAbilityComponent(gate);
        return gate;
    }
    bool Summon(DamageGateAbility* gate, TilePos tile) {
        return Run(gate->ExecuteWithTarget(tile));
    }
    static void SetField(DamageGateAbility* gate, const engine::Json& fields) {
        engine::Archive reader = engine::Archive::Reader(fields, "test");
        gate->Serialize(reader);
    }
    // Positions, hit points, balls and points of every pawn, as text.
    std::string Pawns() const {
        std::ostringstream out;
        for (PawnHandler* pawn : teams->GetAllActivePawns()) {
            out << virel::ToText(pawn->MapPos()) << " hp " << pawn->HP() << " ball " << pawn->IsHoldingBall() << " ap "
                << pawn->AP() << "\n";
        }
        return out.str();
    }
    static std::string Pawns(const AIBoardState& state) {
        std::ostringstream out;
        for (const auto& pawn : state.PawnStates()) {
            out << virel::ToText(pawn.MapPos) << " hp " << pawn.HP << " ball " << pawn.HasBall << " ap " << pawn.AP << "\n";
        }
        return out.str();
    }
};

TEST_F(DamageGate, SummoningPlacesTheOnePillarForItsCostAndSummoningAgainMovesIt) {
    DamageGateAbility* gate = Give(heroine);
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(gate->Pillar(), nullptr);
    EXPECT_FALSE(gate->PillarShown());
    const int ap = heroine->AP();

    ASSERT_TRUE(Summon(gate, {2, 2}));
    EXPECT_TRUE(gate->PillarShown());
    EXPECT_EQ(board->DamagePillarMapPos, TilePos(2, 2));
    EXPECT_EQ(gate->Pillar()->transform()->position(), glm::vec3(2, 0, 2));
    EXPECT_EQ(gate->Pillar()->OwningPawn(), heroine);
    EXPECT_EQ(heroine->AP(), ap - 1);
    EXPECT_EQ(Posts("Play_SFX_DamageGate_Summon"), 1u);

    std::vector<TilePos> offered = gate->GetTargets(heroine->MapPos());
    EXPECT_EQ(std::count(offered.begin(), offered.end(), TilePos{2, 2}), 0) << "its own tile is not offered again";
    EXPECT_EQ(std::count(offered.begin(), offered.end(), TilePos{2, 1}), 1) << "a neighbour is";
    EXPECT_EQ(std::count(offered.begin(), offered.end(), TilePos{1, 1}), 0) << "nor a pawn's tile";

    ASSERT_TRUE(Summon(gate, {0, 2}));
    EXPECT_EQ(board->DamagePillarMapPos, TilePos(0, 2));
    EXPECT_EQ(eng().FindObjectsOfType<virel::DamageGatePillar>(true).size(), 1u) << "one pillar per ability";
    EXPECT_FALSE(board->GetFinalMovementTilesForPawn(heroine, 1).empty());
    const std::vector<TilePos>& reach = board->GetFinalMovementTilesForPawn(heroine, 1);
    EXPECT_EQ(std::count(reach.begin(), reach.end(), TilePos{0, 2}), 0) << "no pawn stands on the pillar";
}

TEST_F(DamageGate, UndoTakesTheSummonBackAndASnapshotWithThePillarBringsItBack) {
    DamageGateAbility* gate = Give(heroine);
    ASSERT_NE(gate, nullptr);
    const int ap = heroine->AP();
    ASSERT_TRUE(Summon(gate, {2, 2}));
    const virel::BoardManager::SnapShotData with = board->CreateNewSnapShot();
    board->Undo();
    EXPECT_FALSE(gate->PillarShown());
    EXPECT_EQ(board->DamagePillarMapPos, virel::BoardManager::InvalidMapPos);
    EXPECT_EQ(heroine->AP(), ap);

    engine::Audio::recorder()->Clear();
    ASSERT_TRUE(board->ApplySnapShot(with));
    EXPECT_TRUE(gate->PillarShown());
    EXPECT_EQ(gate->PillarMapPos(), TilePos(2, 2));
    EXPECT_EQ(Posts("Play_SFX_DamageGate_SummonAlt"), 1u) << "brought back, with the other sound";
    EXPECT_EQ(gate->TurnsSinceUsed(), 0);
}

TEST_F(DamageGate, RefusalsLeaveTheBoardAndThePointsAlone) {
    DamageGateAbility* gate = Give(heroine);
    ASSERT_NE(gate, nullptr);
    heroine->SetAP(0);
    EXPECT_FALSE(gate->TrySetToggle(true));
    ASSERT_TRUE(Summon(gate, {2, 2}));
    EXPECT_FALSE(gate->PillarShown()) << "cannot pay";
    heroine->SetAPToFull(true);
    const int ap = heroine->AP();
    for (TilePos wrong : {TilePos{6, 1}, TilePos{-1, 3}}) {
        ASSERT_TRUE(Summon(gate, wrong));
        EXPECT_FALSE(gate->PillarShown()) << virel::ToText(wrong);
        EXPECT_EQ(heroine->AP(), ap);
        EXPECT_EQ(board->SnapShotCount(), 0);
        EXPECT_EQ(board->DamagePillarMapPos, virel::BoardManager::InvalidMapPos);
    }
}

TEST_F(DamageGate, ThePillarGoesAtTurnEndWhenAskedAndWhenItsUserIsKnockedOut) {
    DamageGateAbility* gate = Give(heroine);
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(Summon(gate, {2, 2}));
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_TRUE(gate->PillarShown()) << "stays by default";
    ASSERT_TRUE(EndTurnAndWait());

    SetField(gate, {{"_unsummonAtEndOfTurn", true}});
    ASSERT_TRUE(Summon(gate, {2, 3}));
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_FALSE(gate->PillarShown());
    EXPECT_EQ(board->DamagePillarMapPos, virel::BoardManager::InvalidMapPos);
    ASSERT_TRUE(EndTurnAndWait());

    SetField(gate, {{"_unsummonAtEndOfTurn", false}});
    mate->SetAPToFull(true);
    ASSERT_TRUE(Summon(gate, {2, 3}));
    ASSERT_TRUE(KnockOut(heroine));
    EXPECT_FALSE(gate->PillarShown());
    EXPECT_EQ(board->DamagePillarMapPos, virel::BoardManager::InvalidMapPos);
}

TEST_F(DamageGate, TheComputerOnlyTargetsPriorityTilesAndKeepsItsSpacing) {
    DamageGateAbility* gate = Give(opponent);
    ASSERT_NE(gate, nullptr);
    AIBoardState state;
    state.PopulateFromBoard();
    int index = -1;
    ASSERT_TRUE(state.TryGetPawnAtPosition(opponent->MapPos(), index));
    EXPECT_TRUE(gate->GetTargets(state, index).empty()) << "a level without priority tiles";

    gate->SetPriorityTargets({{4, 4}, {3, 5}, {0, 0}, {4, 6}});
    std::vector<TilePos> targets = gate->GetTargets(state, index);
    EXPECT_EQ(targets, (std::vector<TilePos>{{3, 5}, {4, 4}})) << "in range, free, in scan order";
    AIBoardState used = state;
    used.SummonAbilityUsed = true;
    EXPECT_TRUE(gate->GetTargets(used, index).empty()) << "one summon per plan";

    ASSERT_EQ(gate->TurnsBetweenUsage(), 2);
    opponent->SetAPToFull(true);
    ASSERT_TRUE(Summon(gate, {4, 4}));
    EXPECT_TRUE(gate->GetTargets(state, index).empty());
    ASSERT_TRUE(EndTurnAndWait());   // the player's turn ends: one
    EXPECT_TRUE(gate->GetTargets(state, index).empty());
    ASSERT_TRUE(EndTurnAndWait());   // its own turn's end does not count
    EXPECT_TRUE(gate->GetTargets(state, index).empty());
    ASSERT_TRUE(EndTurnAndWait());   // two
    EXPECT_FALSE(gate->GetTargets(state, index).empty());
}

TEST_F(DamageGate, TheSimulationAndTheRealSummonEndInTheSameBoard) {
    DamageGateAbility* gate = Give(opponent);
    ASSERT_NE(gate, nullptr);
    gate->SetPriorityTargets({{4, 4}, {3, 5}, {5, 6}});
    struct Row {
        TilePos target;
        int ap;
    };
    for (const Row& row : std::vector<Row>{{{4, 4}, 2}, {{3, 5}, 1}, {{5, 6}, 3}}) {
        SCOPED_TRACE(virel::ToText(row.target));
        opponent->SetAP(row.ap);
        AIBoardState state;
        state.PopulateFromBoard();
        int index = -1;
        ASSERT_TRUE(state.TryGetPawnAtPosition(opponent->MapPos(), index));
        const std::string untouched = Pawns(state);
        const AIBoardState simulated = gate->ProcessAIBoardState(state, row.target, index);
        EXPECT_EQ(Pawns(state), untouched) << "the planner's state is left alone";
        EXPECT_TRUE(simulated.SummonAbilityUsed);
        ASSERT_TRUE(Summon(gate, row.target));
        EXPECT_EQ(Pawns(simulated), Pawns());
    }
}

TEST_F(DamageGate, ThePillarChargesExactlyTheThrowsThatPassIt) {
    DamageGateAbility* gate = Give(mate);
    ASSERT_NE(gate, nullptr);
    mate->SetAPToFull(true);
    ASSERT_TRUE(Summon(gate, {1, 3}));
    Frames(1);
    struct Row {
        float angle;
        float power;
        bool charged;
    };
    for (const Row& row : std::vector<Row>{{kNorth, 1.0f, true}, {3.1415927f, 0.5f, false}, {kNorth, 1.0f, true}}) {
        SCOPED_TRACE(row.angle);
        heroine->HoldBall();
        heroine->SetAPToFull(true);
        bool charged = false;
        engine::Coroutine running = board->StartCoroutine(board->ThrowBall(ThrowAimData(heroine, row.angle, row.power, nullptr)));
        ASSERT_TRUE(RunUntil(
            [&] {
                charged = charged || (heroine->GetBuffFlags() & BaseBuffComponent::DamageGateBuff) != 0;
                return !running.IsRunning() && !board->MovementOnBoardInProgress();
            },
            1500));
        EXPECT_EQ(charged, row.charged);
        EXPECT_EQ(heroine->GetBuffFlags() & BaseBuffComponent::DamageGateBuff, 0);
        for (const auto& ball : std::vector(board->StaticBalls())) {
            if (ball && ball->gameObject()->activeSelf()) {
                board->RemoveStaticBallFromBoard(ball.get());
            }
        }
        Frames(1);
    }
}

TEST_F(DamageGate, ASummonCutShortByItsUserGoingClosesTheMovementBracket) {
    DamageGateAbility* gate = Give(heroine);
    ASSERT_NE(gate, nullptr);
    engine::Coroutine running = gate->StartCoroutine(gate->ExecuteWithTarget({2, 2}));
    Frames(2);
    ASSERT_TRUE(board->MovementOnBoardInProgress());
    teams->DestroyPawn(heroine);
    ASSERT_TRUE(RunUntil([&] { return !board->MovementOnBoardInProgress(); }, 60));
    EXPECT_FALSE(running.IsRunning());
}

TEST_F(DamageGate, ASummonCutShortByTheSceneUnloadingStopsCleanly) {
    DamageGateAbility* gate = Give(heroine);
    ASSERT_NE(gate, nullptr);
    engine::Coroutine running = gate->StartCoroutine(gate->ExecuteWithTarget({2, 2}));
    Frames(2);
    ASSERT_TRUE(running.IsRunning());
    engine::SceneManager::RegisterBuilder("Empty", [](engine::Scene&) {});
    engine::SceneManager::LoadScene("Empty", engine::LoadSceneMode::Single);
    Frames(60);
    EXPECT_FALSE(running.IsRunning());
    EXPECT_EQ(eng().FindObjectsOfType<virel::DamageGatePillar>(true).size(), 0u);
    engine::SceneManager::UnregisterBuilder("Empty");
}

} // namespace
