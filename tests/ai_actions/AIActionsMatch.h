#pragma once
// A running match on a board laid out by the test, with the computer player's
// simulated board filled from it, so that an action kind's outputs can be
// checked on a small board and the chosen output played on the live one.
#include <algorithm>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/physics/BoxCollider.h"
#include "game/Controllers/GoalAI/AIActionBase.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Managers/BoardManager.h"
#include "tests/support/LayoutMatch.h"

namespace vtest {

using AILayout = BoardLayout;

class AIActionsMatch : public LayoutMatch {
protected:
    // The match started (the player's turn), with the map's ground and walls for real flights.
    bool Start(const AILayout& layout) {
        if (!LayoutMatch::Start(layout)) {
            return false;
        }
        AddBox(glm::vec3(3.5f, -0.1f, 3.5f), glm::vec3(8.4f, 0.2f, 8.4f));
        AddBox(glm::vec3(7.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f));
        AddBox(glm::vec3(-0.6f, 0.5f, 3.5f), glm::vec3(0.2f, 1.0f, 8.4f));
        AddBox(glm::vec3(3.5f, 0.5f, 7.6f), glm::vec3(8.4f, 1.0f, 0.2f));
        AddBox(glm::vec3(3.5f, 0.5f, -0.6f), glm::vec3(8.4f, 1.0f, 0.2f));
        return true;
    }

    static virel::AIBoardState Filled() {
        virel::AIBoardState state;
        state.PopulateFromBoard();
        return state;
    }

    static int IndexOf(const virel::AIBoardState& state, const virel::PawnHandler* pawn) {
        const auto& pawns = state.PawnStates();
        for (std::size_t i = 0; i < pawns.size(); ++i) {
            if (pawns[i].PawnInstance == pawn) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    static virel::AIPawnState& Edit(virel::AIBoardState& state, int index) {
        return state.EditPawnStates()[static_cast<std::size_t>(index)];
    }

    static std::vector<virel::AIBoardState> Outputs(const virel::AIActionBase& action, const virel::AIBoardState& state,
                                                    int index) {
        return action.CalculateActionOutputs(state, index).ToList();
    }

    // Plays the action's choice on the live board until its routine and every board movement ended.
    bool Play(const virel::AIActionBase& action, const virel::AIBoardState& chosen, int index, int maxFrames = 900) {
        engine::Coroutine running = board->StartCoroutine(action.ApplyAction(chosen, index));
        return RunUntil([&] { return !running.IsRunning() && !board->MovementOnBoardInProgress(); }, maxFrames);
    }

    // Every simulated pawn's tile, hit points, action points and ball agree with the live board.
    static void ExpectPawnsAsPredicted(const virel::AIBoardState& predicted) {
        const virel::AIBoardState live = Filled();
        ASSERT_EQ(live.PawnStates().size(), predicted.PawnStates().size());
        for (std::size_t i = 0; i < live.PawnStates().size(); ++i) {
            const virel::AIPawnState& l = live.PawnStates()[i];
            const virel::AIPawnState& p = predicted.PawnStates()[i];
            ASSERT_EQ(l.PawnInstance, p.PawnInstance) << "pawn " << i;
            EXPECT_EQ(l.MapPos, p.MapPos) << "tile of pawn " << i;
            EXPECT_EQ(l.HP, p.HP) << "hit points of pawn " << i;
            EXPECT_EQ(l.AP, p.AP) << "action points of pawn " << i;
            EXPECT_EQ(l.HasBall, p.HasBall) << "ball of pawn " << i;
            EXPECT_EQ(l.ChargedBallDamage, p.ChargedBallDamage) << "charge of pawn " << i;
            EXPECT_EQ(l.AbilityActivated, p.AbilityActivated) << "activation of pawn " << i;
        }
    }

    static std::vector<virel::TilePos> Sorted(std::vector<virel::TilePos> tiles) {
        std::sort(tiles.begin(), tiles.end(),
                  [](const virel::TilePos& a, const virel::TilePos& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
        return tiles;
    }
};

} // namespace vtest
