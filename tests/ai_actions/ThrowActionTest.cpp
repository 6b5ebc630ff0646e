// The throw kind: its hits and passes on small boards, its refusals and
// pass-throughs, and a chosen throw played on the live board.
#include <vector>

#include "game/AbilityComponents/PowerShotAbility.h"
#include "game/Controllers/GoalAI/AIThrowAction.h"
#include "tests/ai_actions/AIActionsMatch.h"

namespace vtest {
namespace {

using virel::AIActionTypes;
using virel::AIBoardState;
using virel::AIThrowAction;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;

// Checks the throw kind's simulated boards, first on their own and then against a throw that is
// really played. Both fixtures start a match from a layout and look the pawns up by tile. Filled
// copies the live board into a state, and Outputs turns that state and the actor's index into the
// boards a throw could lead to. The ThrowAction tests mostly edit such a state and leave the live
// pawns alone, while ThrowActionPlay carries a chosen board out and compares the pawns. A state is
// a snapshot, so it has to be filled after the live changes it should show.
class ThrowAction : public AIActionsMatch {
protected:
    void SetUp() override {
        AIActionsMatch::SetUp();
        AILayout layout;
        // The heroine on (1, 3); Sun north of her, Zor north-east; one kid east, one south.
        layout.players = {{1, 3}, {1, 5}, {3, 5}};
        layout.opponents = {{4, 3}, {1, 0}};
        ASSERT_TRUE(Start(layout));
        thrower = At({1, 3});
        sun = At({1, 5});
        zor = At({3, 5});
        east = At({4, 3});
        south = At({1, 0});
        ASSERT_TRUE(thrower && sun && zor && east && south);
        // The ball is given before the state is filled; in the other order the snapshot would show
        // a thrower with empty hands.
        thrower->HoldBall();
        state = Filled();
        index = IndexOf(state, thrower);
        // The tests read the thrower as PawnStates()[0], so its index must be 0 and not merely
        // valid.
        ASSERT_EQ(index, 0);
    }

    // Finds the entry for a live pawn in any board, input or output. The index is cast without a
    // check, so the pawn must be listed in that board.
    const virel::AIPawnState& Of(const AIBoardState& s, const PawnHandler* pawn) const {
        return s.PawnStates()[static_cast<std::size_t>(IndexOf(s, pawn))];
    }

    AIThrowAction throwing;
    PawnHandler* thrower = nullptr;
    PawnHandler* sun = nullptr;
    PawnHandler* zor = nullptr;
    PawnHandler* east = nullptr;
    PawnHandler* south = nullptr;
    AIBoardState state;
    int index = -1;
};

// Targets come out in the order of the pawn list, players before opponents, not by distance or
// direction. Zor at (3, 5) is 2 east and 2 north of the thrower, so diagonals count as in line.
TEST_F(ThrowAction, EveryPawnInLineIsATargetInListOrder) {
    struct Case {
        const char* name;
        bool zorHolds;
        std::vector<const PawnHandler*> targets;
    };
    const Case cases[] = {{"both allies free", false, {sun, zor, east, south}},
                          {"an ally holding the ball is never passed to", true, {sun, east, south}}};
    for (const Case& c : cases) {
        AIBoardState input = state;
        // Only the simulated copy is changed. The live Zor holds nothing, which shows that the
        // refusal is decided from the state.
        Edit(input, IndexOf(input, zor)).HasBall = c.zorHolds;
        const AIBoardState before = input;
        const std::vector<AIBoardState> outputs = Outputs(throwing, input, index);
        // Stops the test on a mismatch, because the loop below uses the same index for the outputs
        // and the expected targets.
        ASSERT_EQ(outputs.size(), c.targets.size()) << c.name;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            const AIBoardState& out = outputs[i];
            const PawnHandler* target = c.targets[i];
            const virel::AIPawnState& hit = Of(out, target);
            const virel::AIPawnState& was = Of(input, target);
            EXPECT_EQ(out.ActionCount, 1) << c.name;
            EXPECT_EQ(out.FirstAction.ActionType, AIActionTypes::Throw) << c.name;
            EXPECT_EQ(out.FirstAction.ActionTarget, was.MapPos) << c.name;
            const virel::AIPawnState& after = out.PawnStates()[0];
            EXPECT_FALSE(after.HasBall) << c.name;
            // The live thrower still has its full points, since simulating does not touch it. A
            // plain throw costs 1.
            EXPECT_EQ(after.AP, thrower->AP() - 1) << c.name;
            // The thrower is on Team1, so a target on that team receives a pass and keeps its hit
            // points.
            if (target->PawnTeam == Team::Team1) {
                EXPECT_TRUE(hit.HasBall) << c.name << ": a pass";
                EXPECT_EQ(hit.HP, was.HP) << c.name;
            } else {
                EXPECT_EQ(hit.HP, was.HP - 1) << c.name << ": a hit";
                EXPECT_FALSE(hit.HasBall) << c.name;
            }
            EXPECT_TRUE(out.StaticBallPositions().empty()) << c.name << ": a hit drops no ball";
        }
        EXPECT_TRUE(input.Equals(before)) << c.name << ": the input is untouched";
        EXPECT_TRUE(input.PawnStates()[0].HasBall) << c.name;
    }
}

TEST_F(ThrowAction, TheChargeLeavesWithTheBallAndDamageStopsAtZero) {
    Equip<virel::PowerShotAbility>(thrower, virel::AbilityTypes::PowerShot);
    thrower->HoldBall();
    // The state from SetUp was taken before the ability was equipped, so a new one is filled.
    AIBoardState input = Filled();
    Edit(input, index).ChargedBallDamage = 1;
    Edit(input, index).AP = 3;
    // The hit is worth 3, so without the stop at zero this pawn would end at 1 - 3 = -2.
    Edit(input, IndexOf(input, east)).HP = 1;
    const std::vector<AIBoardState> outputs = Outputs(throwing, input, index);
    ASSERT_EQ(outputs.size(), 4u);
    for (const AIBoardState& out : outputs) {
        EXPECT_EQ(out.PawnStates()[0].ChargedBallDamage, 0);
        EXPECT_EQ(out.PawnStates()[0].AP, 1) << "the power shot costs 2";
    }
    // Sun receives the charge; the east kid at 1 hit point takes 2 + 1 and ends at 0; the south kid at 5 ends at 2.
    EXPECT_TRUE(Of(outputs[0], sun).HasBall);
    EXPECT_EQ(Of(outputs[0], sun).ChargedBallDamage, 1);
    // Outputs keep the list order: 0 is Sun, 1 Zor, 2 the east kid and 3 the south kid.
    EXPECT_EQ(Of(outputs[2], east).HP, 0);
    EXPECT_EQ(Of(outputs[3], south).HP, 2);
}

// A refused throw gives no board at all on the first step, but gives the input back once on a
// later step, so a plan already begun is not lost. Having nobody in line is different: the input
// comes back even on the first step.
TEST_F(ThrowAction, RefusalsAndPassThroughs) {
    struct Case {
        const char* name;
        bool hasBall;
        int ap;
        bool powerShot;
        bool walledIn;
        int actionCount;
        // True when the single output must equal the input.
        bool passThrough;
        std::size_t outputs;
    } cases[] = {
        {"no ball, first step", false, 2, false, false, 0, false, 0},
        {"no ball, later step", false, 2, false, false, 1, true, 1},
        {"power shot with 1 point, first step", true, 1, true, false, 0, false, 0},
        {"power shot with 1 point, later step", true, 1, true, false, 2, true, 1},
        {"power shot with 2 points", true, 2, true, false, 0, false, 4},
        {"nobody in line, first step", true, 2, false, true, 0, true, 1},
        {"nobody in line, later step", true, 2, false, true, 1, true, 1},
    };
    std::vector<engine::GameObject*> walls;
    for (const Case& c : cases) {
        // Set in every case, None included, so that a power shot does not carry over into the next
        // row.
        thrower->SetAbility(c.powerShot ? virel::AbilityTypes::PowerShot : virel::AbilityTypes::None);
        for (engine::GameObject* wall : walls) {
            engine::Object::Destroy(wall);
        }
        walls.clear();
        if (c.walledIn) {
            // Four boxes close a ring around (1, 3), each 0.6 from its centre. They are 1.4 long,
            // so the first one spans x 0.3 to 1.7 and overlaps the side walls at 0.4 and 1.6,
            // leaving no gap at the corners.
            walls.push_back(AddBox(glm::vec3(1.0f, 0.5f, 2.4f), glm::vec3(1.4f, 2.0f, 0.1f)));
            walls.push_back(AddBox(glm::vec3(1.0f, 0.5f, 3.6f), glm::vec3(1.4f, 2.0f, 0.1f)));
            walls.push_back(AddBox(glm::vec3(1.6f, 0.5f, 3.0f), glm::vec3(0.1f, 2.0f, 1.4f)));
            walls.push_back(AddBox(glm::vec3(0.4f, 0.5f, 3.0f), glm::vec3(0.1f, 2.0f, 1.4f)));
        }
        Frames(1);
        AIBoardState input = Filled();
        // Ball, points and action count are set in the state only; the live thrower goes on
        // holding the ball through all the rows.
        Edit(input, index).HasBall = c.hasBall;
        Edit(input, index).AP = c.ap;
        input.ActionCount = c.actionCount;
        const std::vector<AIBoardState> outputs = Outputs(throwing, input, index);
        ASSERT_EQ(outputs.size(), c.outputs) << c.name;
        if (c.passThrough) {
            EXPECT_TRUE(outputs[0].Equals(input)) << c.name;
            // Passing through is not an action, so the count must not go up.
            EXPECT_EQ(outputs[0].ActionCount, c.actionCount) << c.name;
        }
    }
}

class ThrowActionPlay : public AIActionsMatch {
protected:
    void SetUp() override {
        AIActionsMatch::SetUp();
        AILayout layout;
        layout.players = {{1, 3}, {1, 5}};
        layout.opponents = {{3, 3}};
        ASSERT_TRUE(Start(layout));
        thrower = At({1, 3});
        ASSERT_NE(thrower, nullptr);
    }

    AIThrowAction throwing;
    PawnHandler* thrower = nullptr;
};

TEST_F(ThrowActionPlay, APlayedHitOrPassEndsAsSimulated) {
    struct Case {
        const char* name;
        TilePos target;
    } cases[] = {{"hit the kid two tiles east", {3, 3}}, {"pass to Sun two tiles north", {1, 5}}};
    for (const Case& c : cases) {
        // Both cases run on the same match, so balls and points left over from the previous play
        // are cleared first.
        for (PawnHandler* pawn : teams->GetAllActivePawns()) {
            pawn->SetIsHoldingBall(false);
            pawn->SetAPToFull(true);
        }
        // Comes after the loop, which takes the ball from the thrower as well.
        thrower->HoldBall();
        const AIBoardState current = Filled();
        const int actor = IndexOf(current, thrower);
        const std::vector<AIBoardState> outputs = Outputs(throwing, current, actor);
        // Picks the board by its target tile, so the test does not depend on the order of the
        // outputs.
        const auto chosen = std::find_if(outputs.begin(), outputs.end(),
                                         [&](const AIBoardState& s) { return s.FirstAction.ActionTarget == c.target; });
        ASSERT_NE(chosen, outputs.end()) << c.name;
        ASSERT_TRUE(Play(throwing, *chosen, actor)) << c.name;
        ExpectPawnsAsPredicted(*chosen);
        EXPECT_FALSE(thrower->IsThrowing) << c.name;
    }
}

} // namespace
} // namespace vtest
