#pragma once
// A started headless match for the computer player: a small level, pawns found
// by tile, simulated boards filled from the live one and changed by hand, and
// goals with every weight at 0 so one term at a time can be pinned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Controllers/GoalAI/Goals.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace aitest {

using virel::AIBoardState;
using virel::AIPawnState;
using virel::CharacterTypes;
using virel::Goals;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;

class AIMatch : public vtest::MatchHarness {
protected:
    void Open(const std::vector<CharacterTypes>& lineup, const std::string& levelJson) {
        AddSaveService();
        save->Lineup() = lineup;
        ASSERT_TRUE(LoadMatch(engine::Json::parse(levelJson)));
        ASSERT_TRUE(StartMatch());
        AddEnvironment();
        Frames(2);
    }

    // What a level scene's scenery gives: a wide ground and walls taller than any bounce, so every
    // thrown ball comes to rest near the board.
    static void AddEnvironment() {
        AddBox(glm::vec3(3.5f, -0.1f, 3.5f), glm::vec3(60.0f, 0.2f, 60.0f));
        AddBox(glm::vec3(-0.6f, 2.0f, 3.5f), glm::vec3(0.2f, 4.0f, 8.4f));
        AddBox(glm::vec3(7.6f, 2.0f, 3.5f), glm::vec3(0.2f, 4.0f, 8.4f));
        AddBox(glm::vec3(3.5f, 2.0f, -0.6f), glm::vec3(8.4f, 4.0f, 0.2f));
        AddBox(glm::vec3(3.5f, 2.0f, 7.6f), glm::vec3(8.4f, 4.0f, 0.2f));
    }


    PawnHandler* At(TilePos tile) const { return board->GetPawnOnMapPos(tile); }

    static AIBoardState Filled() {
        AIBoardState state;
        state.PopulateFromBoard();
        return state;
    }

    static int IndexOf(const AIBoardState& state, const PawnHandler* pawn) {
        const auto& pawns = state.PawnStates();
        for (std::size_t i = 0; i < pawns.size(); ++i) {
            if (pawns[i].PawnInstance == pawn) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    static AIPawnState& Entry(AIBoardState& state, const PawnHandler* pawn) {
        return state.EditPawnStates()[static_cast<std::size_t>(IndexOf(state, pawn))];
    }

    // Every weight 0, nothing permitted.
    static Goals Silent() {
        Goals goals;
        goals.PermittedActions = virel::AIActionTypes::None;
        goals.EnemyDamageScore = goals.EnemyKOScore = goals.PickedUpBallScore = 0.0f;
        goals.PassToAllyNoApScore = goals.PassToAllyWithAPScore = goals.PassToBigShotScore = 0.0f;
        goals.DontBlockBigShotScore = goals.DistanceToClosestEnemyScore = goals.LockEnemyScore = 0.0f;
        goals.LOSToEnemy = {0.0f, 0.0f, 0.0f};
        goals.DistanceToClosestBall = {true, 0.0f};
        return goals;
    }

    // Fails the test for any logged error a test did not ask for (substrings).
    void TearDown() override {
        for (const std::string& line : _log.errors()) {
            bool expected = false;
            for (const std::string& text : expectedErrors) {
                expected = expected || line.find(text) != std::string::npos;
            }
            EXPECT_TRUE(expected) << "unexpected error: " << line;
        }
        MatchHarness::TearDown();
    }

    std::vector<std::string> expectedErrors;
};

} // namespace aitest
