// The end-state walk spread over many small steps finds the same distinct
// states, in the same order, as one uninterrupted walk.
#include <gtest/gtest.h>

#include <limits>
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

class EndStateWalk : public aitest::AIMatch {};

TEST_F(EndStateWalk, ResumedWalkEqualsOneWalkAndBoundCuts) {
    AddSaveService();
    save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu, CharacterTypes::Jayce};
    ASSERT_TRUE(LoadMatchAsset("OpenField"));
    AddEnvironment();
    ASSERT_TRUE(StartMatch());
    auto* ai = engine::GameObject::Find("GoalOrientedAI")->GetComponent<GoalOrientedAIController>();
    ASSERT_NE(ai, nullptr);
    virel::PawnHandler* pawn = FirstOf(Team::Team2);
    ASSERT_NE(pawn, nullptr);
    pawn->SetAP(3);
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

} // namespace
