// The end-state walk spread over many small steps finds the same distinct
// states, in the same order, as one uninterrupted walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <vector>

#include "AIMatchFixture.h"
#include "game/Controllers/GoalAI/EndStateEnumeration.h"
#include "game/Controllers/GoalAI/GoalOrientedAIController.h"

namespace {

using aitest::CharacterTypes;
using aitest::Team;
using virel::AIBoardState;
using virel::EndStateEnumeration;
using virel::GoalOrientedAIController;

class EndStateWalk : public aitest::AIMatch {
protected:
    // OpenField against the player's usual three, the computer's first pawn given `points`.
    virel::PawnHandler* StartWithComputerPawn(int points) {
        AddSaveService();
        save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu, CharacterTypes::Jayce};
        if (!LoadMatchAsset("OpenField")) {
            return nullptr;
        }
        AddEnvironment();
        if (!StartMatch()) {
            return nullptr;
        }
        engine::GameObject* holder = engine::GameObject::Find("GoalOrientedAI");
        ai = holder != nullptr ? holder->GetComponent<GoalOrientedAIController>() : nullptr;
        virel::PawnHandler* pawn = ai != nullptr ? FirstOf(Team::Team2) : nullptr;
        if (pawn != nullptr) {
            pawn->SetAP(points);
        }
        return pawn;
    }
    GoalOrientedAIController* ai = nullptr;
};

// Every sequence of `levelsLeft` actions over the kinds in their order, its end states in walk order.
void WalkPlainly(const std::vector<const virel::AIActionBase*>& kinds, const AIBoardState& state, int index,
                 int levelsLeft, std::vector<AIBoardState>& ends) {
    for (const virel::AIActionBase* kind : kinds) {
        std::vector<AIBoardState> outputs;
        kind->CalculateActionOutputs(state, index).AppendTo(outputs);
        for (const AIBoardState& output : outputs) {
            if (levelsLeft == 1) {
                ends.push_back(output);
            } else {
                WalkPlainly(kinds, output, index, levelsLeft - 1, ends);
            }
        }
    }
}

TEST_F(EndStateWalk, ResumedWalkEqualsOneWalkAndBoundCuts) {
    virel::PawnHandler* pawn = StartWithComputerPawn(3);
    ASSERT_NE(pawn, nullptr);
    if (!pawn->IsHoldingBall()) {
        pawn->HoldBall();
    }
    std::vector<const virel::AIActionBase*> kinds;
    ai->GetPermittedActionsForPawn(pawn, ai->GoalsFor(pawn->CharacterType), 0, kinds);
    ASSERT_FALSE(kinds.empty());
    const AIBoardState current = Filled();
    const int index = IndexOf(current, pawn);

    EndStateEnumeration whole(kinds, current, index, 3, false, 60000);
    EXPECT_TRUE(whole.Advance(std::numeric_limits<int>::max()));
    EndStateEnumeration stepped(kinds, current, index, 3, false, 60000);
    int steps = 0;
    while (!stepped.Advance(1)) {
        ++steps;
    }
    EXPECT_GT(steps, 10) << "a depth-3 walk takes many expansions";
    EXPECT_EQ(stepped.Enumerated(), whole.Enumerated());
    ASSERT_EQ(stepped.Distinct().size(), whole.Distinct().size());
    for (std::size_t i = 0; i < whole.Distinct().size(); ++i) {
        EXPECT_TRUE(stepped.Distinct()[i].Equals(whole.Distinct()[i])) << "state " << i;
    }
    EXPECT_FALSE(whole.WasCut());

    EndStateEnumeration bounded(kinds, current, index, 3, false, 5);
    bounded.Advance(std::numeric_limits<int>::max());
    EXPECT_TRUE(bounded.WasCut());
    EXPECT_EQ(bounded.Enumerated(), 5);
    EXPECT_LE(bounded.Distinct().size(), 5u);

    EndStateEnumeration none(kinds, current, index, 0, false, 60000);
    EXPECT_TRUE(none.Done());
    ASSERT_EQ(none.Distinct().size(), 1u);
    EXPECT_TRUE(none.Distinct()[0].Equals(current));
}

// The walk's own bookkeeping (its reused levels, its table of kept hashes) must keep exactly the
// states a plain recursive walk and a map by hash keep, in the same order, each with the shortest
// path that reached it.
TEST_F(EndStateWalk, DistinctStatesAreThoseOfAPlainWalkKeptByHash) {
    virel::PawnHandler* pawn = StartWithComputerPawn(3);
    ASSERT_NE(pawn, nullptr);
    std::vector<const virel::AIActionBase*> kinds;
    ai->GetPermittedActionsForPawn(pawn, ai->GoalsFor(pawn->CharacterType), 0, kinds);
    const AIBoardState current = Filled();
    const int index = IndexOf(current, pawn);

    std::vector<AIBoardState> ends;
    WalkPlainly(kinds, current, index, 3, ends);
    std::vector<AIBoardState> expected;
    std::map<std::uint32_t, std::size_t> placeOf;
    for (const AIBoardState& end : ends) {
        const auto [found, added] = placeOf.emplace(end.GetHashCode(), expected.size());
        if (added) {
            expected.push_back(end);
            continue;
        }
        AIBoardState& kept = expected[found->second];
        ASSERT_TRUE(kept.Equals(end)) << "the fixture has no hash collision";
        const auto at = static_cast<std::size_t>(index);
        if (end.PawnStates()[at].DistanceTravelled < kept.PawnStates()[at].DistanceTravelled) {
            kept = end;
        }
    }
    ASSERT_GT(expected.size(), 300u) << "enough states that the walk's table grows several times";
    ASSERT_LT(expected.size(), ends.size()) << "some sequences end alike";

    EndStateEnumeration walk(kinds, current, index, 3, false, 60000);
    EXPECT_TRUE(walk.Advance(std::numeric_limits<int>::max()));
    EXPECT_EQ(walk.Enumerated(), static_cast<int>(ends.size()));
    ASSERT_EQ(walk.Distinct().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const AIBoardState& got = walk.Distinct()[i];
        EXPECT_TRUE(got.Equals(expected[i])) << "state " << i;
        EXPECT_EQ(got.PawnStates()[static_cast<std::size_t>(index)].DistanceTravelled,
                  expected[i].PawnStates()[static_cast<std::size_t>(index)].DistanceTravelled)
            << "state " << i;
        EXPECT_EQ(got.FirstAction.ActionType, expected[i].FirstAction.ActionType) << "state " << i;
        EXPECT_EQ(got.FirstAction.ActionTarget, expected[i].FirstAction.ActionTarget) << "state " << i;
    }
}

} // namespace
