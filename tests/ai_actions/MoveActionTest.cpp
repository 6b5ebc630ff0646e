// The move kind: its successors on small boards, and a chosen move played on
// the live board ending where the simulation said.
#include <vector>

#include "game/AbilityComponents/MeleeAttackAbility.h"
#include "game/Controllers/GoalAI/AIMoveAction.h"
#include "tests/ai_actions/AIActionsMatch.h"

namespace vtest {
namespace {

using virel::AIActionTypes;
using virel::AIBoardState;
using virel::AIMoveAction;
using virel::PawnHandler;
using virel::TilePos;

// Sets up one mover whose range is shaped by a team-mate, a blocked tile and a ball, and keeps a
// snapshot that the tests copy before they change it.
class MoveAction : public AIActionsMatch {
protected:
    void SetUp() override {
        AIActionsMatch::SetUp();
        AILayout layout;
        // The heroine in a corner pocket: a blocked tile east, an opponent two tiles north, a ball in reach.
        layout.players = {{1, 1}, {1, 2}};
        layout.opponents = {{1, 4}};
        layout.balls = {{0, 3}};
        layout.blocked = {{2, 1}};
        ASSERT_TRUE(Start(layout));
        mover = At({1, 1});
        ASSERT_NE(mover, nullptr);
        // Filled after the start, when the pawns are on their tiles. The index belongs to this
        // snapshot and is checked because a -1 would turn into a huge position once it is cast.
        state = Filled();
        index = IndexOf(state, mover);
        ASSERT_GE(index, 0);
    }

    AIMoveAction move;
    PawnHandler* mover = nullptr;
    AIBoardState state;
    int index = -1;
};

TEST_F(MoveAction, OneSuccessorPerRangeTileInTheBoardsOrder) {
    // Held as a copy and not as a reference, so that range queries made while the outputs are
    // calculated cannot change the order they are compared with.
    const std::vector<TilePos> range = board->GetStandardMovementTilesForPawn(mover, {1, 1}, -1, false);
    ASSERT_FALSE(range.empty());
    const AIBoardState before = state;
    const std::vector<AIBoardState> outputs = Outputs(move, state, index);
    ASSERT_EQ(outputs.size(), range.size());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const AIBoardState& out = outputs[i];
        const virel::AIPawnState& moved = out.PawnStates()[static_cast<std::size_t>(index)];
        EXPECT_EQ(out.ActionCount, 1);
        EXPECT_EQ(out.FirstAction.ActionType, AIActionTypes::Move);
        EXPECT_EQ(out.FirstAction.ActionTarget, range[i]);
        EXPECT_EQ(moved.MapPos, range[i]);
        // A move costs one point whatever its length; the length shows up in the distance instead.
        EXPECT_EQ(moved.AP, mover->AP() - 1);
        EXPECT_EQ(moved.DistanceTravelled, board->GetPathDistance(mover, {1, 1}, range[i]));
        for (std::size_t p = 0; p < out.PawnStates().size(); ++p) {
            if (static_cast<int>(p) != index) {
                EXPECT_TRUE(out.PawnStates()[p].Equals(state.PawnStates()[p])) << "only the mover changes";
            }
        }
    }
    // Through the team-mate counts its tile; round the blocked tile is beyond the range of 3.
    auto distanceTo = [&](TilePos tile) {
        // Range and outputs run in parallel, so a tile's place in the range also finds its
        // successor. A tile out of range gives -1, which no path length can be.
        const auto at = std::find(range.begin(), range.end(), tile);
        return at == range.end() ? -1
                                 : outputs[static_cast<std::size_t>(at - range.begin())]
                                       .PawnStates()[static_cast<std::size_t>(index)]
                                       .DistanceTravelled;
    };
    // Two steps north over (1, 2), which may be crossed but not ended on.
    EXPECT_EQ(distanceTo({1, 3}), 2);
    // Round the blocked tile by (1, 0), (2, 0) and (3, 0), which uses up the whole range of 3.
    // Reaching (3, 1) takes a fourth step, although it is only two tiles away in a straight line.
    EXPECT_EQ(distanceTo({3, 0}), 3);
    EXPECT_EQ(distanceTo({3, 1}), -1);
    EXPECT_EQ(distanceTo({1, 2}), -1) << "never onto the team-mate";
    EXPECT_EQ(std::find(range.begin(), range.end(), TilePos(2, 1)), range.end()) << "never onto the blocked tile";
    // The planner's state is untouched.
    EXPECT_TRUE(state.Equals(before));
    EXPECT_EQ(state.ActionCount, 0);
    EXPECT_EQ(state.PawnStates()[static_cast<std::size_t>(index)].MapPos, TilePos(1, 1));
    // One successor takes this ball, so its presence here shows that the successors do not share
    // their ball list with the input.
    EXPECT_EQ(state.StaticBallPositions(), std::vector<TilePos>{TilePos(0, 3)});
}

// Points below zero count as none. The step count alone decides between the results: 0 gives no
// output, while 1, 2 and 5 each give the input back once.
TEST_F(MoveAction, WithoutActionPointsOnlyALaterStepPassesTheStateThrough) {
    struct Case {
        int ap;
        int actionCount;
        std::size_t outputs;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {-1, 2, 1}, {0, 5, 1}};
    for (const Case& c : cases) {
        AIBoardState input = state;
        Edit(input, index).AP = c.ap;
        input.ActionCount = c.actionCount;
        const std::vector<AIBoardState> outputs = Outputs(move, input, index);
        ASSERT_EQ(outputs.size(), c.outputs) << "AP " << c.ap << ", count " << c.actionCount;
        if (!outputs.empty()) {
            EXPECT_TRUE(outputs[0].Equals(input));
            EXPECT_EQ(outputs[0].ActionCount, c.actionCount) << "a pass-through records nothing";
        }
    }
}

TEST_F(MoveAction, ARestingBallIsPickedUpOnlyByAFreeHandThatCanHoldIt) {
    struct Case {
        const char* name;
        bool holdsBall;
        bool cannotHold;
        bool picksUp;
    } cases[] = {{"free hand", false, false, true},
                 {"already holding", true, false, false},
                 {"cannot hold a ball", false, true, false}};
    for (const Case& c : cases) {
        AIBoardState input = state;
        Edit(input, index).HasBall = c.holdsBall;
        // The input was copied from a snapshot taken before this ability was given, so the refusal
        // to pick up has to come from the live pawn.
        if (c.cannotHold) {
            Equip<virel::MeleeAttackAbility>(mover, virel::AbilityTypes::MeleeAttack);
            ASSERT_FALSE(mover->CanHoldBall());
        }
        const std::vector<AIBoardState> outputs = Outputs(move, input, index);
        // Finds the successor ending on the ball's tile, three steps from the start and so just
        // within range. The check below must stop the test if there is none, as the iterator is
        // then dereferenced.
        const auto onBall = std::find_if(outputs.begin(), outputs.end(), [&](const AIBoardState& s) {
            return s.PawnStates()[static_cast<std::size_t>(index)].MapPos == TilePos(0, 3);
        });
        ASSERT_NE(onBall, outputs.end()) << c.name;
        // A hand that was already full stays full, so holding a ball afterwards does not prove a
        // pick-up; the ball list in the next check tells the two apart.
        EXPECT_EQ(onBall->PawnStates()[static_cast<std::size_t>(index)].HasBall, c.picksUp || c.holdsBall) << c.name;
        EXPECT_EQ(onBall->StaticBallPositions().empty(), c.picksUp) << c.name;
        for (const AIBoardState& out : outputs) {
            if (&out != &*onBall) {
                EXPECT_EQ(out.StaticBallPositions().size(), 1u) << c.name << ": the ball stays elsewhere";
            }
        }
        EXPECT_EQ(input.StaticBallPositions().size(), 1u) << c.name << ": the input keeps its ball";
        // Undoes the ability given above, so that a row added after this one would start with a
        // free hand again.
        mover->SetAbility(virel::AbilityTypes::None);
    }
}

TEST_F(MoveAction, DeeperWalksBetweenOutputsDoNotDisturbTheSequence) {
    // The planner walks a successor's own moves before it asks for the next successor: the board's
    // shared range buffer is refilled from other tiles in between.
    const std::vector<AIBoardState> plain = Outputs(move, state, index);
    std::vector<AIBoardState> interleaved;
    std::size_t deeper = 0;
    {
        // The input is a temporary that is gone once this line ends, so the sequence has to keep
        // its own state for the loop below.
        virel::Sequence<AIBoardState> sequence = move.CalculateActionOutputs(AIBoardState(state), index);
        for (AIBoardState& out : sequence) {
            for (const AIBoardState& next : move.CalculateActionOutputs(out, index)) {
                EXPECT_EQ(next.ActionCount, 2);
                EXPECT_EQ(next.FirstAction, out.FirstAction) << "the first action is kept";
                EXPECT_EQ(next.SecondAction.ActionType, AIActionTypes::Move);
                ++deeper;
            }
            // Stored after the inner walk, so damage done by that walk to the current successor
            // would show up in the comparison as well.
            interleaved.push_back(out);
        }
    }
    ASSERT_EQ(interleaved.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        EXPECT_TRUE(interleaved[i].Equals(plain[i])) << "output " << i;
        EXPECT_EQ(interleaved[i].FirstAction, plain[i].FirstAction) << "output " << i;
    }
    // Makes sure the inner walks really produced moves; with empty ones the comparison above would
    // prove nothing.
    EXPECT_GT(deeper, plain.size());
}

TEST_F(MoveAction, PlayedMovesEndAsSimulated) {
    struct Case {
        TilePos target;
        bool pickUp;
    } cases[] = {{{3, 0}, false}, {{0, 3}, true}};
    for (const Case& c : cases) {
        // The first row leaves the mover on (3, 0), from where the second target could not be
        // reached, so each row starts from the reset level.
        board->ResetLevel();
        Frames(2);
        // Cleared before the snapshot, since an ability such as melee would keep the mover from
        // holding the ball in the second row.
        for (PawnHandler* pawn : teams->GetAllActivePawns()) {
            pawn->SetAbility(virel::AbilityTypes::None);
        }
        const AIBoardState current = Filled();
        // Looked up in the new snapshot instead of using the index from the setup, while the
        // mover's pointer is carried over the reset.
        const int actor = IndexOf(current, mover);
        const std::vector<AIBoardState> outputs = Outputs(move, current, actor);
        const auto chosen = std::find_if(outputs.begin(), outputs.end(),
                                         [&](const AIBoardState& s) { return s.FirstAction.ActionTarget == c.target; });
        ASSERT_NE(chosen, outputs.end());
        ASSERT_TRUE(Play(move, *chosen, actor));
        EXPECT_EQ(mover->MapPos(), c.target);
        ExpectPawnsAsPredicted(*chosen);
        // Balls on the floor are not part of the pawn comparison. Both lists are sorted because
        // only the tiles matter, not the order in which each side keeps them.
        EXPECT_EQ(Sorted(Filled().StaticBallPositions()), Sorted(chosen->StaticBallPositions()));
        EXPECT_EQ(mover->IsHoldingBall(), c.pickUp);
    }
}

} // namespace
} // namespace vtest
