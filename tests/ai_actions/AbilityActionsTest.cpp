// The ability and melee kinds: their successors through the abilities' own
// simulations on small boards, their refusals and pass-throughs, and a chosen
// action played on the live board.
#include <vector>

#include "engine/core/Time.h"
#include "game/AbilityComponents/BallLightningAbility.h"
#include "game/AbilityComponents/ChargeBallAbility.h"
#include "game/AbilityComponents/MeleeAttackAbility.h"
#include "game/AbilityComponents/TeleportAbility.h"
#include "game/Controllers/GoalAI/AIActivateAbilityAction.h"
#include "game/Controllers/GoalAI/AIChargeBallAbilityAction.h"
#include "game/Controllers/GoalAI/AIMeleeAttackAction.h"
#include "game/Controllers/GoalAI/AIPrimedShotAbilityAction.h"
#include "game/Controllers/GoalAI/AITargetTileAbilityAction.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/ITargetTileProvider.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "tests/ai_actions/AIActionsMatch.h"
#include "tests/support/AbilitySupport.h"

namespace vtest {
namespace {

using virel::AIActionTypes;
using virel::AIBoardState;
using virel::PawnHandler;
using virel::TilePos;

// A toggled tile ability whose tiles the test chooses; its simulation and its
// execution both spend its cost, and the execution notes when it began.
class ScriptedTileAbility : public virel::ToggleableAbilityComponent,
                            public virel::ITargetTileProvider,
                            public virel::IAIBoardStateProcessor {
public:
    // Ignores the state and the actor and returns the test's list in its own order, so outputs can
    // be matched to tiles by position.
    std::vector<TilePos> GetTargets(const AIBoardState&, int) override { return tiles; }
    // Works on a copy, so the input state stays as it was. The cost is taken without asking
    // whether the actor can pay: with a cost of 2 and 1 point this would leave -1, so the refusal
    // expected for such an actor has to come from the action kind.
    AIBoardState ProcessAIBoardState(const AIBoardState& state, TilePos target, int actor) override {
        AIBoardState next = state;
        virel::AIPawnState& entry = next.EditPawnStates()[static_cast<std::size_t>(actor)];
        entry.AP -= APCost();
        // The target's column leaves a mark in the simulated state, so successors for different
        // tiles differ: (5, 5) adds 5 and (6, 6) adds 6.
        entry.DistanceTravelled += target.x;
        return next;
    }
    // There is no wait in this body, so the noted time and toggle show how the action left things
    // when it handed over. The cost is taken from the live pawn here, so live and simulated points
    // agree only if the action does not charge a second time.
    engine::Routine ExecuteWithTarget(TilePos target) override {
        startedAt = engine::Time::time();
        wasToggledOnAtStart = IsToggledOn();
        executedOn = target;
        Pawn()->SetAP(Pawn()->AP() - APCost());
        co_return;
    }

    std::vector<TilePos> tiles;
    float startedAt = -1.0f;
    // Starts as true so that an execution that never happened fails the check for a switched-off
    // toggle.
    bool wasToggledOnAtStart = true;
    // A tile off the board, so it cannot pass for one a test has chosen.
    TilePos executedOn{-1, -1};
};

// Shared board for the ability and melee kinds. North is one step up in y and east one step up in
// x, which is the order the melee and primed shot tests expect their targets in.
class AbilityActions : public AIActionsMatch {
protected:
    // The pawns exist only once the layout has started, so they are looked up after Start. A fatal
    // failure here keeps the test body from running, which is why the tests use these pointers
    // without checking them again.
    void SetUp() override {
        AIActionsMatch::SetUp();
        AILayout layout;
        // The heroine on (2, 2) with a kid north and one east of her, Sun west of her, a kid far east.
        layout.players = {{2, 2}, {1, 2}};
        // The kid on (6, 2) shares the row of the one on (3, 2), so it is neither adjacent to the
        // heroine nor first in line for her shot.
        layout.opponents = {{2, 3}, {3, 2}, {6, 2}};
        ASSERT_TRUE(Start(layout));
        actorPawn = At({2, 2});
        sun = At({1, 2});
        north = At({2, 3});
        east = At({3, 2});
        farEast = At({6, 2});
        ASSERT_TRUE(actorPawn && sun && north && east && farEast);
    }

    // Takes a fresh snapshot and reports the heroine's place in its pawn list through the index.
    // Balls given to live pawns must be in place before this call, since the snapshot's own fields
    // do not follow later changes on the board.
    AIBoardState Fill(int& index) const {
        AIBoardState state = Filled();
        index = IndexOf(state, actorPawn);
        return state;
    }

    // Plain pointers to pawns on the running board, not owned here; they also serve as keys for
    // finding a pawn's entry in a snapshot.
    PawnHandler* actorPawn = nullptr;
    PawnHandler* sun = nullptr;
    PawnHandler* north = nullptr;
    PawnHandler* east = nullptr;
    PawnHandler* farEast = nullptr;
};

// ---- Targeted abilities ------------------------------------------------------------------------

TEST_F(AbilityActions, TargetTileOutputsAreTheAbilitysOwnSimulationOfEachTile) {
    auto* ability = Equip<virel::TeleportAbility>(actorPawn, virel::AbilityTypes::Teleport);
    ASSERT_NE(ability, nullptr);
    int index = -1;
    const AIBoardState state = Fill(index);
    // Asked with the same snapshot the action gets, so both work from the same tiles in the same
    // order.
    const std::vector<TilePos> tiles = ability->GetTargets(state, index);
    ASSERT_FALSE(tiles.empty());
    const std::vector<AIBoardState> outputs = Outputs(virel::AITargetTileAbilityAction(), state, index);
    ASSERT_EQ(outputs.size(), tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        // The expected state carries the recorded step before the ability simulates it, because
        // the action is expected to record first and then pass the state on. An ability that reads
        // the record would otherwise see something different here.
        AIBoardState recorded = state;
        recorded.ActionCount = 1;
        recorded.FirstAction = {AIActionTypes::TargetTileAbility, tiles[i]};
        const AIBoardState expected = ability->ProcessAIBoardState(recorded, tiles[i], index);
        EXPECT_TRUE(outputs[i].Equals(expected)) << "tile " << i;
        // The recorded action and the count are compared on their own, so the test does not depend
        // on whether Equals covers them.
        EXPECT_EQ(outputs[i].FirstAction, recorded.FirstAction);
        EXPECT_EQ(outputs[i].ActionCount, 1);
    }
    // The input must not pick up the step recorded in its successors.
    EXPECT_EQ(state.ActionCount, 0);
}

// Covers three results: one successor per tile, no output, and the input handed on unchanged. Too
// few points give nothing at count 0 but a pass-through at count 1, while an empty tile list
// passes the state through even at the first step. A cost equal to the points is still affordable:
// 2 - 2 leaves 0.
TEST_F(AbilityActions, TargetTileRefusalsAndPassThroughs) {
    struct Case {
        const char* name;
        std::vector<TilePos> tiles;
        int cost;
        int ap;
        int actionCount;
        std::size_t outputs;
        bool passThrough;
    } cases[] = {
        {"two tiles", {{5, 5}, {6, 6}}, 1, 2, 0, 2, false},
        {"cost 2 with 1 point, first step", {{5, 5}}, 2, 1, 0, 0, false},
        {"cost 2 with 1 point, later step", {{5, 5}}, 2, 1, 1, 1, true},
        {"cost 2 with 2 points", {{5, 5}}, 2, 2, 0, 1, false},
        {"no tile, first step", {}, 1, 2, 0, 1, true},
        {"no tile, later step", {}, 1, 2, 3, 1, true},
    };
    // One ability serves all the rows, so its tiles and cost are set again on each pass.
    auto* ability = GiveAbility<ScriptedTileAbility>(actorPawn);
    for (const Case& c : cases) {
        ability->tiles = c.tiles;
        ability->SetAPCost(c.cost);
        int index = -1;
        AIBoardState input = Fill(index);
        // Only the simulated points change; the live pawn keeps its own, so the action has to
        // judge by the state it was given.
        Edit(input, index).AP = c.ap;
        input.ActionCount = c.actionCount;
        const std::vector<AIBoardState> outputs = Outputs(virel::AITargetTileAbilityAction(), input, index);
        ASSERT_EQ(outputs.size(), c.outputs) << c.name;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            // A pass-through must not count as a step: the row with count 3 comes back with 3, not
            // 4.
            if (c.passThrough) {
                EXPECT_TRUE(outputs[i].Equals(input)) << c.name;
                EXPECT_EQ(outputs[i].ActionCount, c.actionCount) << c.name;
            } else {
                // For the two-tile row both successors hold 2 - 1 = 1 point, as each starts from
                // the input and not from the one before it.
                EXPECT_EQ(outputs[i].PawnStates()[static_cast<std::size_t>(index)].AP, c.ap - c.cost) << c.name;
                EXPECT_EQ(outputs[i].FirstAction.ActionTarget, c.tiles[i]) << c.name;
            }
        }
    }
}

TEST_F(AbilityActions, APlayedTargetTileAbilityShowsItsToggleFirst) {
    auto* ability = GiveAbility<ScriptedTileAbility>(actorPawn);
    // A single tile means a single successor, so the output played below is certain to target (5,
    // 5).
    ability->tiles = {{5, 5}};
    int index = -1;
    const AIBoardState state = Fill(index);
    const std::vector<AIBoardState> outputs = Outputs(virel::AITargetTileAbilityAction(), state, index);
    ASSERT_EQ(outputs.size(), 1u);
    const float before = engine::Time::time();
    const virel::AITargetTileAbilityAction action;
    ASSERT_TRUE(Play(action, outputs[0], index));
    EXPECT_EQ(ability->executedOn, TilePos(5, 5));
    // The toggle has to be visible for about 0.75 seconds before the execution begins. The small
    // tolerance absorbs rounding in summed frame times.
    EXPECT_GE(ability->startedAt - before, 0.75f - 1e-3f);
    EXPECT_FALSE(ability->wasToggledOnAtStart) << "switched off silently before the execution";
    EXPECT_FALSE(ability->IsToggledOn());
    // The simulation and the execution each take the cost once, so a second charge anywhere along
    // the played action would show up here.
    EXPECT_EQ(actorPawn->AP(), outputs[0].PawnStates()[static_cast<std::size_t>(index)].AP);
}

TEST_F(AbilityActions, APlayedTeleportEndsAsSimulated) {
    auto* ability = Equip<virel::TeleportAbility>(actorPawn, virel::AbilityTypes::Teleport);
    ASSERT_NE(ability, nullptr);
    int index = -1;
    const AIBoardState state = Fill(index);
    const std::vector<AIBoardState> outputs = Outputs(virel::AITargetTileAbilityAction(), state, index);
    ASSERT_FALSE(outputs.empty());
    // Refers into the output list, which therefore has to outlive the playing and the comparison.
    const AIBoardState& chosen = outputs.back();
    const virel::AITargetTileAbilityAction action;
    ASSERT_TRUE(Play(action, chosen, index));
    // Checks the landing tile against the recorded target, while the comparison after it checks
    // all pawns against the simulated state, so a teleport that disturbed another pawn would fail
    // too.
    EXPECT_EQ(actorPawn->MapPos(), chosen.FirstAction.ActionTarget);
    ExpectPawnsAsPredicted(chosen);
}

// ---- Melee -------------------------------------------------------------------------------------

TEST_F(AbilityActions, MeleeTargetsEveryAdjacentOpponentInDirectionOrder) {
    Equip<virel::MeleeAttackAbility>(actorPawn, virel::AbilityTypes::MeleeAttack);
    int index = -1;
    const AIBoardState state = Fill(index);
    const std::vector<AIBoardState> outputs = Outputs(virel::AIMeleeAttackAction(), state, index);
    // (0, 1) before (1, 0); Sun to the west is no target.
    ASSERT_EQ(outputs.size(), 2u);
    EXPECT_EQ(outputs[0].FirstAction, (virel::AIPawnAction{AIActionTypes::Melee, {2, 3}}));
    EXPECT_EQ(outputs[1].FirstAction, (virel::AIPawnAction{AIActionTypes::Melee, {3, 2}}));
    // A melee takes one of the kid's 5 hit points. Each output is checked for its own target, as
    // the two are alternatives and not blows in a row.
    EXPECT_EQ(outputs[0].PawnStates()[static_cast<std::size_t>(IndexOf(state, north))].HP, 4);
    EXPECT_EQ(outputs[1].PawnStates()[static_cast<std::size_t>(IndexOf(state, east))].HP, 4);
    // The live pawn still has its full points, since simulating leaves the board alone; the
    // successor is one point below that.
    EXPECT_EQ(outputs[0].PawnStates()[static_cast<std::size_t>(index)].AP, actorPawn->AP() - 1);
}

TEST_F(AbilityActions, MeleeRefusalsAndPassThroughs) {
    struct Case {
        const char* name;
        bool melee;
        int ap;
        TilePos simulatedTile;
        int actionCount;
        std::size_t outputs;
    } cases[] = {
        {"no points, first step", true, 0, {2, 2}, 0, 0},
        {"no points, later step", true, 0, {2, 2}, 1, 1},
        {"no melee ability, later step", false, 2, {2, 2}, 1, 1},
        // After a simulated move away from everybody: nothing, not even at a later step.
        {"nobody next to the simulated tile", true, 2, {5, 5}, 1, 0},
        // Moved next to the far kid in the simulation: found on the live board around that tile.
        {"next to the far kid after a simulated move", true, 2, {6, 3}, 1, 1},
    };
    for (const Case& c : cases) {
        // The ability is switched on the live pawn before the snapshot is taken, so each row
        // starts with the right one whatever the row before it used.
        actorPawn->SetAbility(c.melee ? virel::AbilityTypes::MeleeAttack : virel::AbilityTypes::None);
        int index = -1;
        AIBoardState input = Fill(index);
        Edit(input, index).AP = c.ap;
        // Moves the heroine in the simulation only. On the board she stays on (2, 2) next to two
        // kids, so an action that looked around her live tile would find two targets for (5, 5)
        // instead of none.
        Edit(input, index).MapPos = c.simulatedTile;
        input.ActionCount = c.actionCount;
        const std::vector<AIBoardState> outputs = Outputs(virel::AIMeleeAttackAction(), input, index);
        ASSERT_EQ(outputs.size(), c.outputs) << c.name;
        // Of these rows only the one without points at a later step gets here: the first has no
        // output and the others have 2 points.
        if (!outputs.empty() && c.ap <= 0) {
            EXPECT_TRUE(outputs[0].Equals(input)) << c.name;
        }
    }
}

TEST_F(AbilityActions, APlayedMeleeEndsAsSimulated) {
    Equip<virel::MeleeAttackAbility>(actorPawn, virel::AbilityTypes::MeleeAttack);
    int index = -1;
    const AIBoardState state = Fill(index);
    const std::vector<AIBoardState> outputs = Outputs(virel::AIMeleeAttackAction(), state, index);
    ASSERT_EQ(outputs.size(), 2u);
    const virel::AIMeleeAttackAction action;
    // The second output is the blow to the east, following the direction order, so the east kid is
    // the one to lose a hit point.
    ASSERT_TRUE(Play(action, outputs[1], index));
    EXPECT_EQ(east->HP(), 4);
    ExpectPawnsAsPredicted(outputs[1]);
}

TEST_F(AbilityActions, AMeleeWhoseTargetIsNotSimulatedIsReportedAndNotPlayed) {
    Equip<virel::MeleeAttackAbility>(actorPawn, virel::AbilityTypes::MeleeAttack);
    int index = -1;
    // Built by hand instead of taken from the action's outputs, because the action would not offer
    // a target that is missing from the simulation.
    AIBoardState chosen = Fill(index);
    chosen.ActionCount = 1;
    chosen.FirstAction = {AIActionTypes::Melee, {3, 2}};
    // The kid on (3, 2) left out of the simulated board: nobody stands there in it.
    Edit(chosen, IndexOf(chosen, east)).MapPos = {7, 7};
    // Has to be set before playing, as the error logged there is an expected part of this test.
    allowErrors = true;
    const int apBefore = actorPawn->AP();
    const virel::AIMeleeAttackAction action;
    // Play must still succeed: the routine has to end by itself after reporting and not keep the
    // board waiting until the frame limit.
    ASSERT_TRUE(Play(action, chosen, index));
    EXPECT_TRUE(AnyContains(_log.errors(), "Melee target pawn is null for tile (3, 2)"));
    // The live kid is still on (3, 2) and could be hit, so its full 5 hit points show that the
    // blow was dropped and not redirected to the live board.
    EXPECT_EQ(east->HP(), 5);
    EXPECT_EQ(actorPawn->AP(), apBefore);
    // Such a target is never offered, so the planner cannot choose it again and again.
    const std::vector<AIBoardState> outputs = Outputs(action, chosen, index);
    ASSERT_EQ(outputs.size(), 1u);
    // The state already counts one action, so the new blow is recorded as the second. Only the
    // north kid is left as a target, the east one being on (7, 7) in this state.
    EXPECT_EQ(outputs[0].SecondAction.ActionTarget, TilePos(2, 3));
}

// ---- Primed shots ------------------------------------------------------------------------------

TEST_F(AbilityActions, APrimedShotNeedsAPointBeyondTheToggleAndHitsEveryOpponentInLine) {
    auto* lightning = Equip<virel::BallLightningAbility>(actorPawn, virel::AbilityTypes::BallLightning);
    ASSERT_NE(lightning, nullptr);
    // A fixed cost gives the rows their boundary: 1 point equals the cost and is refused, 2 points
    // leave one for the throw.
    lightning->SetAPCost(1);
    actorPawn->HoldBall();
    struct Case {
        const char* name;
        bool hasBall;
        int ap;
        int actionCount;
        std::size_t outputs;
    } cases[] = {{"1 point with a cost of 1", true, 1, 0, 0},
                 {"1 point at a later step", true, 1, 1, 1},
                 {"no ball", false, 2, 0, 0},
                 {"2 points", true, 2, 0, 2}};
    for (const Case& c : cases) {
        int index = -1;
        AIBoardState input = Fill(index);
        Edit(input, index).AP = c.ap;
        // Overrides the ball in the simulation alone; the live heroine holds hers throughout, so
        // the row without a ball shows that the simulated hand decides.
        Edit(input, index).HasBall = c.hasBall;
        input.ActionCount = c.actionCount;
        const std::vector<AIBoardState> outputs = Outputs(virel::AIPrimedShotAbilityAction(), input, index);
        ASSERT_EQ(outputs.size(), c.outputs) << c.name;
        if (c.outputs == 2) {
            // The north and east kids are in line; the far one is behind the east kid.
            EXPECT_EQ(outputs[0].FirstAction.ActionTarget, TilePos(2, 3)) << c.name;
            EXPECT_EQ(outputs[1].FirstAction.ActionTarget, TilePos(3, 2)) << c.name;
            EXPECT_EQ(outputs[0].FirstAction.ActionType, AIActionTypes::PrimedThrowAbility) << c.name;
            // The shot costs its target one of 5 hit points and leaves the thrower's hand empty.
            EXPECT_EQ(outputs[0].PawnStates()[static_cast<std::size_t>(IndexOf(input, north))].HP, 4) << c.name;
            EXPECT_FALSE(outputs[0].PawnStates()[static_cast<std::size_t>(index)].HasBall) << c.name;
        }
    }
}

// ---- Activation and charge ---------------------------------------------------------------------

TEST_F(AbilityActions, ActivationHappensOncePerSequenceAndChargeIsAlwaysOne) {
    auto* charge = Equip<virel::ChargeBallAbility>(actorPawn, virel::AbilityTypes::ChargeBall);
    ASSERT_NE(charge, nullptr);
    actorPawn->HoldBall();
    int index = -1;
    const AIBoardState state = Fill(index);
    const int cost = charge->ActivationAPCost();
    const int ap = state.PawnStates()[static_cast<std::size_t>(index)].AP;
    // Without enough points the activation could be refused, and the checks below would fail for
    // the wrong reason.
    ASSERT_GE(ap, cost);

    const virel::AIActivateAbilityAction activate;
    const std::vector<AIBoardState> first = Outputs(activate, state, index);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first[0].PawnStates()[static_cast<std::size_t>(index)].AbilityActivated);
    EXPECT_EQ(first[0].PawnStates()[static_cast<std::size_t>(index)].AP, ap - cost);
    EXPECT_EQ(first[0].FirstAction.ActionType, AIActionTypes::ActivateAbility);
    // Already activated: only a pass-through.
    const std::vector<AIBoardState> second = Outputs(activate, first[0], index);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_TRUE(second[0].Equals(first[0]));
    // The count stays at the 1 of the first activation, so a pass-through is not recorded as
    // another step.
    EXPECT_EQ(second[0].ActionCount, 1);

    const virel::AIChargeBallAbilityAction chargeBall;
    // The charge is set and not added to: starting from 0, 1 or 3 it ends at 1 each time.
    for (int already : {0, 1, 3}) {
        AIBoardState input = state;
        Edit(input, index).ChargedBallDamage = already;
        const std::vector<AIBoardState> charged = Outputs(chargeBall, input, index);
        ASSERT_EQ(charged.size(), 1u);
        EXPECT_EQ(charged[0].PawnStates()[static_cast<std::size_t>(index)].ChargedBallDamage, 1) << already;
        // Charging through this kind must not mark the ability as activated, which is a separate
        // action with its own cost.
        EXPECT_FALSE(charged[0].PawnStates()[static_cast<std::size_t>(index)].AbilityActivated);
        EXPECT_EQ(charged[0].FirstAction.ActionType, AIActionTypes::ChargeBall);
    }
    AIBoardState noBall = state;
    Edit(noBall, index).HasBall = false;
    EXPECT_TRUE(Outputs(chargeBall, noBall, index).empty());
    // The same empty hand gives no output at the first step but one at a later step, so a sequence
    // already begun can still be carried on.
    noBall.ActionCount = 1;
    EXPECT_EQ(Outputs(chargeBall, noBall, index).size(), 1u);
}

TEST_F(AbilityActions, APlayedChargeTakesASecondAndEndsAsSimulated) {
    Equip<virel::ChargeBallAbility>(actorPawn, virel::AbilityTypes::ChargeBall);
    actorPawn->HoldBall();
    int index = -1;
    const AIBoardState state = Fill(index);
    const std::vector<AIBoardState> outputs = Outputs(virel::AIChargeBallAbilityAction(), state, index);
    ASSERT_EQ(outputs.size(), 1u);
    const float before = engine::Time::time();
    const virel::AIChargeBallAbilityAction action;
    ASSERT_TRUE(Play(action, outputs[0], index));
    // Measured over the whole action, including the frames until the board is at rest, so this is
    // a lower bound and not an exact length.
    EXPECT_GE(engine::Time::time() - before, 1.0f - 1e-3f);
    const AIBoardState live = Filled();
    const virel::AIPawnState& predicted = outputs[0].PawnStates()[static_cast<std::size_t>(index)];
    // The index from the first snapshot is used again for this one, which relies on the pawn order
    // being the same in both.
    const virel::AIPawnState& played = live.PawnStates()[static_cast<std::size_t>(index)];
    EXPECT_EQ(played.AP, predicted.AP);
    EXPECT_EQ(played.ChargedBallDamage, predicted.ChargedBallDamage);
    EXPECT_TRUE(played.HasBall);
}

TEST_F(AbilityActions, APlayedActivationEndsAsSimulated) {
    auto* charge = Equip<virel::ChargeBallAbility>(actorPawn, virel::AbilityTypes::ChargeBall);
    actorPawn->HoldBall();
    int index = -1;
    const AIBoardState state = Fill(index);
    const std::vector<AIBoardState> outputs = Outputs(virel::AIActivateAbilityAction(), state, index);
    ASSERT_EQ(outputs.size(), 1u);
    const virel::AIActivateAbilityAction action;
    ASSERT_TRUE(Play(action, outputs[0], index));
    // Asks the live ability itself; the last check then makes sure that a new snapshot carries the
    // same activation flag as the simulated state.
    EXPECT_TRUE(charge->IsActivated());
    const virel::AIPawnState& predicted = outputs[0].PawnStates()[static_cast<std::size_t>(index)];
    EXPECT_EQ(actorPawn->AP(), predicted.AP);
    EXPECT_EQ(Filled().PawnStates()[static_cast<std::size_t>(index)].AbilityActivated, predicted.AbilityActivated);
}

} // namespace
} // namespace vtest
