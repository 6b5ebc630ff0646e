// The trap cage: aiming previews a cage on an opponent in sight, the confirm
// locks it for a turn behind a pooled cage whose collider stands in its own
// team's turns, undo frees it, refusals change nothing, and the planner's
// simulation agrees with the real cage.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "game/AbilityComponents/SwitcharooAbility.h"
#include "game/AbilityComponents/TrapCageAbility.h"
#include "game/AbilityComponents/TrapCageDebuff.h"
#include "game/AbilityComponents/TrapCageObject.h"
#include "game/Core/Abilities/AbilityAimLineRenderer.h"
#include "game/Core/ManagerHelpers/TileHighlightHelper.h"
#include "game/HelperClasses/SimpleTemplatePool.h"
#include "tests/abilities_swaps/SwapsFixture.h"

namespace swaps {
namespace {

using virel::AbilityAimLineRenderer;
using virel::AbilityEvents;
using virel::AbilityTypes;
using virel::BoardMovableState;
using virel::TrapCageAbility;
using virel::TrapCageObject;

class TrapCage : public SwapsTest {
protected:
    // Virel cages; Lu is its team-mate; two kids oppose them.
    bool StartDefault() {
        // The kid on (5,1) is in a straight line from the user and the kid on (5,4) on a slanted
        // one, both with nothing between. Lu on (1,4) lies along the other axis, so aiming there
        // meets a team-mate first.
        if (!Start({{{1, 1}, {1, 4}}, {{5, 1}, {5, 4}}, {}, {}})) {
            return false;
        }
        user = At({1, 1});
        ability = Give<TrapCageAbility>(user, AbilityTypes::TrapCage);
        return user != nullptr && ability != nullptr;
    }

    // The pooled cage the pawn's debuff shows; none when it holds no cage.
    static TrapCageObject* CageOf(PawnHandler* pawn) {
        // Null covers three cases: no debuff, a debuff without a cage, and a cage object without
        // the component. The pawn itself must have an ability composition.
        auto* debuff = pawn->GetAbilityComposition()->GetBuff<virel::TrapCageDebuff>();
        engine::GameObject* cage = debuff != nullptr ? debuff->Cage() : nullptr;
        return cage != nullptr ? cage->GetComponent<TrapCageObject>() : nullptr;
    }

    bool Cage(PawnHandler* target) {
        // Points are refilled on each call so that tests can cage several times in a row. A caller
        // that checks points afterwards therefore starts from 2, whatever the user had before.
        user->SetAP(2);
        // The toggle is touched only when the ability is off, so the helper works from either
        // state.
        if (!ability->IsToggledOn() && !ability->TrySetToggle(true)) {
            return false;
        }
        ability->Aim(Direction(user->MapPos(), target->MapPos()));
        // The result is that of the confirm, so a blocked line or an already caged target comes
        // back as false and not as a crash.
        return ability->ConfirmAim();
    }

    std::vector<TilePos> Highlights() { return board->TileHighlighter().CurrentHighlights(); }
    // True while a cage or preview is shown, false once it plays its hiding. The object can still
    // be active at that point.
    static bool Play(engine::Animator* animator) { return animator->GetBool(TrapCageAbility::PlayAnimParamId); }

    PawnHandler* user = nullptr;
    TrapCageAbility* ability = nullptr;
};


TEST_F(TrapCage, ShippedTemplateCarriesTheAbilityThePreviewAndACagingDebuff) {
    ASSERT_TRUE(StartDefault());
    EXPECT_EQ(ability->APCost(), 1);
    EXPECT_EQ(ability->DebuffTemplate(), "buffs/TrapCageDebuff");
    // The preview is made along with the ability, before any aiming, and hangs under it in the
    // hierarchy. Later tests rely on it being there without a null check.
    ASSERT_NE(ability->PreviewInstance(), nullptr);
    EXPECT_FALSE(ability->PreviewInstance()->activeSelf()) << "made hidden";
    EXPECT_EQ(ability->PreviewInstance()->transform()->parent(), ability->transform());
    ASSERT_NE(ability->PreviewAnimator(), nullptr);
    EXPECT_TRUE(ability->PreviewAnimator()->hasController());
}

TEST_F(TrapCage, AimingPreviewsACageOnlyOnOpponentsThatAreFree) {
    ASSERT_TRUE(StartDefault());
    AbilityAimLineRenderer* line = DecoratedAimLine();
    std::vector<TilePos> changes;
    // The listeners are added before the toggle, so whatever switching on raises is recorded too.
    AbilityEvents::TrapCageTargetChanged.Add(this, [&](TilePos tile) { changes.push_back(tile); });
    std::vector<bool> rope;
    user->AbilityAimRopeStateChanged.Add([&](bool on) { rope.push_back(on); });
    ASSERT_TRUE(ability->TrySetToggle(true));

    ability->Aim(Direction({1, 1}, {5, 1}));
    EXPECT_EQ(ability->TargetedPawn(), At({5, 1}));
    EXPECT_TRUE(line->Line()->enabled());
    EXPECT_FALSE(line->PositiveDecal()->activeSelf()) << "an opponent line has no decal";
    EXPECT_FALSE(line->NegativeDecal()->activeSelf());
    EXPECT_TRUE(ability->IsPreviewPlaced());
    EXPECT_TRUE(ability->PreviewInstance()->activeSelf());
    // Tile (5,1) maps to world (5, 0, 1), so the preview stands on the target's tile although its
    // parent is the ability.
    EXPECT_EQ(ability->PreviewInstance()->transform()->position(), glm::vec3(5.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Play(ability->PreviewAnimator()));
    EXPECT_EQ(Highlights(), (std::vector<TilePos>{{5, 1}}));
    EXPECT_EQ(Posts("Play_TrapCagePreviewStart"), 1u);
    // Aiming runs again and again while the player drags. The event must fire on a change of
    // target and not on each call, or its listeners would repeat their work for the same opponent.
    ability->Aim(Direction({1, 1}, {5, 1}));
    EXPECT_EQ(changes, (std::vector<TilePos>{{5, 1}})) << "the same opponent again";

    // A team-mate: negative, the preview plays its hiding but stays active.
    ability->Aim(Direction({1, 1}, {1, 4}));
    EXPECT_EQ(ability->TargetedPawn(), nullptr);
    EXPECT_TRUE(line->NegativeDecal()->activeSelf());
    EXPECT_FALSE(ability->IsPreviewPlaced());
    EXPECT_FALSE(Play(ability->PreviewAnimator()));
    // Deactivating the preview here would cut off its hiding animation, so only the animator's
    // flag changes at once.
    EXPECT_TRUE(ability->PreviewInstance()->activeSelf());
    EXPECT_TRUE(Highlights().empty());
    EXPECT_EQ(Posts("Play_TrapCagePreviewEnd"), 1u);

    // Back on an opponent, then past the board: the preview hides, the line stays.
    ability->Aim(Direction({1, 1}, {5, 4}));
    // From (1,1) this direction leaves the board past (0,1) without meeting a pawn. The target is
    // dropped, but the player is still aiming, so the line remains.
    ability->Aim(glm::vec3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(ability->TargetedPawn(), nullptr);
    EXPECT_FALSE(ability->IsPreviewPlaced());
    EXPECT_TRUE(line->Line()->enabled());
    // Losing a target raises nothing: four different aims left two entries, one for each opponent
    // that was newly targeted.
    EXPECT_EQ(changes, (std::vector<TilePos>{{5, 1}, {5, 4}}));
    EXPECT_TRUE(std::all_of(rope.begin(), rope.end(), [](bool on) { return on; }));

    ability->CancelAim();
    EXPECT_FALSE(line->Line()->enabled());
    EXPECT_TRUE(ability->IsToggledOn()) << "cancelling keeps the ability on";
    // Cancelling is what lowers the rope. Up to here the recorded states were all true, even while
    // no opponent was targeted.
    EXPECT_EQ(rope.back(), false);

    // Switched off by an undo while a preview stands: the preview hides, the aim is forgotten.
    ability->Aim(Direction({1, 1}, {5, 1}));
    ASSERT_TRUE(ability->IsPreviewPlaced());
    // The undo notice is called directly, with no snapshot to restore, so the ability's own
    // reaction to it is what gets tested.
    board->OnUndo();
    EXPECT_FALSE(ability->IsToggledOn());
    EXPECT_FALSE(ability->IsPreviewPlaced());
    EXPECT_EQ(ability->TargetedPawn(), nullptr);
}

TEST_F(TrapCage, WallsAndCagedOpponentsOfferNoCage) {
    ASSERT_TRUE(StartDefault());
    // The wall stands halfway between the user on (1,1) and the kid on (5,1). The slanted line to
    // (5,4) passes clear of it, so the second half can still cage that kid.
    AddWall({3, 1});
    ASSERT_TRUE(ability->TrySetToggle(true));
    ability->Aim(Direction({1, 1}, {5, 1}));
    EXPECT_EQ(ability->TargetedPawn(), nullptr) << "the wall is met first";

    PawnHandler* caged = At({5, 4});
    ASSERT_TRUE(Cage(caged));
    ASSERT_TRUE(ability->TrySetToggle(true));
    ability->Aim(Direction({1, 1}, {5, 4}));
    EXPECT_EQ(ability->TargetedPawn(), nullptr) << "already caged";
    EXPECT_FALSE(ability->ConfirmAim());
    // The helper set 2 points and its cage spent one. Still 1 here means the refused confirm cost
    // nothing.
    EXPECT_EQ(user->AP(), 1);
    EXPECT_TRUE(ability->IsToggledOn());
}

TEST_F(TrapCage, ConfirmingWithTheLastPointCagesAndSwitchesOff) {
    ASSERT_TRUE(StartDefault());
    PawnHandler* kid = At({5, 1});
    std::vector<std::pair<PawnHandler*, PawnHandler*>> used;
    AbilityEvents::TrapCageUsed.Add(this, [&](PawnHandler* a, PawnHandler* b) { used.emplace_back(a, b); });
    std::vector<bool> moving;
    // Both edges are recorded, so a movement that was opened twice or never closed would show in
    // the list.
    board->OnMovementOnBoardInProgress.Add([&](bool m) { moving.push_back(m); });

    // One point is exactly the ability's cost. It leaves 0, and with nothing left to spend the
    // ability switches itself off.
    user->SetAP(1);
    ASSERT_TRUE(ability->TrySetToggle(true));
    ability->Aim(Direction({1, 1}, {5, 1}));
    ASSERT_TRUE(ability->ConfirmAim());
    EXPECT_EQ(user->AP(), 0);
    EXPECT_FALSE(ability->IsToggledOn());
    EXPECT_EQ(ability->TargetedPawn(), nullptr);
    EXPECT_TRUE(kid->IsLocked());
    EXPECT_EQ(kid->AP(), 0);
    // An equality, not a bit test: the cage debuff must be the one flag set on this pawn.
    EXPECT_EQ(kid->GetBuffFlags(), virel::BaseBuffComponent::TrapCageDebuff);
    // A free pawn's tile counts as DynamicBlocked, as the tests of the lock's end and of undo
    // show. Caging turns it into StaticBlocked until the pawn is freed.
    EXPECT_EQ(board->GetBoardMovableStateForTile({5, 1}), BoardMovableState::StaticBlocked);
    EXPECT_EQ(used, (std::vector<std::pair<PawnHandler*, PawnHandler*>>{{user, kid}}));
    EXPECT_EQ(engine::Audio::recorder()->CountPosts("Play_TrapCagePlaced", kid->gameObject()), 1u);
    EXPECT_EQ(board->SnapShotCount(), 1);
    // The preview may still be in the hierarchy while it plays its hiding, so the check rules out
    // just the combination of being active and still placed.
    EXPECT_FALSE(ability->PreviewInstance()->activeInHierarchy() && ability->IsPreviewPlaced());

    TrapCageObject* cage = CageOf(kid);
    ASSERT_NE(cage, nullptr);
    EXPECT_TRUE(cage->gameObject()->activeSelf());
    EXPECT_EQ(cage->CagedPawn(), kid);
    EXPECT_EQ(cage->transform()->position(), glm::vec3(5.0f, 0.0f, 1.0f));
    EXPECT_TRUE(Play(cage->CageAnimator()));
    // The confirm returns before the movement is closed. These frames let the closing `false`
    // arrive.
    Frames(2);
    EXPECT_EQ(moving, (std::vector<bool>{true, false})) << "one movement bracket";
}

TEST_F(TrapCage, TheCageStandsInItsTeamsTurnsAndGoesBackToItsPoolWhenTheLockEnds) {
    ASSERT_TRUE(StartDefault());
    PawnHandler* kid = At({5, 1});
    ASSERT_TRUE(Cage(kid));
    TrapCageObject* cage = CageOf(kid);
    ASSERT_NE(cage, nullptr);
    ASSERT_NE(cage->CageCollider(), nullptr);
    // The collider follows the turn: off while the cager's team plays, on while the caged team
    // does. The lock itself holds through both.
    EXPECT_FALSE(cage->CageCollider()->enabled()) << "the cager's turn";

    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_TRUE(cage->CageCollider()->enabled()) << "the caged pawn's team's turn";
    EXPECT_TRUE(kid->IsLocked());
    EXPECT_TRUE(cage->gameObject()->activeSelf());

    // The lock runs out with its team's turn: the outro plays for a second, then the pool takes it.
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_FALSE(kid->IsLocked());
    EXPECT_EQ(board->GetBoardMovableStateForTile({5, 1}), BoardMovableState::DynamicBlocked);
    EXPECT_TRUE(cage->IsCleaningUp());
    EXPECT_FALSE(Play(cage->CageAnimator()));
    EXPECT_TRUE(cage->gameObject()->activeSelf());
    // The outro takes one second. 40 frames at 60 per second are 0.67 seconds, so the cage must
    // still be visible; 30 more make 1.17 seconds, past the end.
    Frames(40);
    EXPECT_TRUE(cage->gameObject()->activeSelf()) << "still in its outro";
    Frames(30);
    EXPECT_FALSE(cage->gameObject()->activeSelf());
    // The pooled cage must forget its pawn, or its next use would begin with a stale link to this
    // one.
    EXPECT_EQ(cage->CagedPawn(), nullptr);
}

TEST_F(TrapCage, ACageIsReusedFromItsPool) {
    ASSERT_TRUE(StartDefault());
    PawnHandler* kid = At({5, 1});
    std::set<TrapCageObject*> seen;
    TrapCageObject* last = nullptr;
    // The pool keeps what earlier matches left; after two rounds it holds its prepared copies.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(Cage(kid)) << "round " << round;
        TrapCageObject* cage = CageOf(kid);
        ASSERT_NE(cage, nullptr);
        // The order is checked in the third round alone, since before that the pool may still be
        // making its copies. From then on it behaves as a stack: the cage returned last is handed
        // out first.
        if (round == 2) {
            EXPECT_EQ(cage, last) << "the last cage back is the next one out";
            EXPECT_TRUE(seen.count(cage));
        }
        seen.insert(cage);
        last = cage;
        // Setting the counter to zero ends the lock at once, which saves playing two turns per
        // round. The outro still runs, hence the 70 frames.
        kid->SetTurnsBeforeUnlock(0);
        Frames(70);
        // The cage has to be back in the pool before the next round, or that round would have to
        // draw a different one and the reuse check would fail.
        ASSERT_FALSE(cage->gameObject()->activeSelf()) << "round " << round;
    }
    EXPECT_GE(virel::SimpleTemplatePool<TrapCageObject>::Count(), TrapCageObject::kPreparedInstances);
}

TEST_F(TrapCage, KnockingOutTheCagedPawnCleansTheCageUp) {
    ASSERT_TRUE(StartDefault());
    PawnHandler* kid = At({5, 1});
    ASSERT_TRUE(Cage(kid));
    // A Ref turns false when its object is destroyed, so it can be tested after the knock-out. A
    // raw pointer could dangle there.
    engine::Ref<TrapCageObject> cage(CageOf(kid));
    ASSERT_TRUE(cage);
    ASSERT_TRUE(KnockOut(kid));
    Frames(70);
    ASSERT_TRUE(cage) << "pooled cages are kept";
    EXPECT_FALSE(cage->gameObject()->activeSelf());
}

TEST_F(TrapCage, UndoFreesThePawnAndGivesThePointBack) {
    ASSERT_TRUE(StartDefault());
    PawnHandler* kid = At({5, 1});
    ASSERT_TRUE(Cage(kid));
    TrapCageObject* cage = CageOf(kid);
    ASSERT_NE(cage, nullptr);
    Frames(2);
    board->Undo();
    Frames(2);
    EXPECT_FALSE(kid->IsLocked());
    EXPECT_EQ(kid->GetBuffFlags(), 0);
    EXPECT_EQ(board->GetBoardMovableStateForTile({5, 1}), BoardMovableState::DynamicBlocked);
    EXPECT_EQ(user->AP(), 2);
    EXPECT_FALSE(ability->IsToggledOn());
    // Undo sends the cage through the same outro as a lock that runs out: it is still cleaning up
    // after two frames and goes inactive once the second has passed.
    EXPECT_TRUE(cage->IsCleaningUp());
    Frames(70);
    EXPECT_FALSE(cage->gameObject()->activeSelf());
}

TEST_F(TrapCage, RefusedCagesLeaveBoardAndPointsAlone) {
    ASSERT_TRUE(StartDefault());
    expectedErrors = {"Trap cage cannot cage", "Trap cage has no pawn to cage", "Insufficient AP to execute trap cage"};
    PawnHandler* kid = At({5, 1});
    struct Case {
        const char* name;
        int ap;
        TilePos target;
    };
    // The first three rows have points to spare, so the target must be what is refused. The last
    // aims at a valid opponent with 0 points, so the cost must be.
    const Case cases[] = {
        {"a team-mate", 2, {1, 4}},
        {"the user itself", 2, {1, 1}},
        {"an empty tile", 2, {3, 3}},
        {"too few points", 0, {5, 1}},
    };
    for (const Case& c : cases) {
        user->SetAP(c.ap);
        // Starting the coroutine directly goes past aiming and the toggle, which would not offer
        // these targets, and so tests its own checks.
        ability->StartCoroutine(ability->ExecuteWithTarget(c.target));
        Frames(2);
        EXPECT_EQ(user->AP(), c.ap) << c.name;
        EXPECT_FALSE(kid->IsLocked()) << c.name;
        EXPECT_FALSE(At({1, 4})->IsLocked()) << c.name;
        EXPECT_EQ(board->SnapShotCount(), 0) << c.name;
        EXPECT_FALSE(board->MovementOnBoardInProgress()) << c.name;
    }

    // Confirming with nothing aimed: false, nothing spent, still on.
    user->SetAP(2);
    ASSERT_TRUE(ability->TrySetToggle(true));
    // The ability is on but nothing was aimed since, so there is no target to confirm.
    EXPECT_FALSE(ability->ConfirmAim());
    EXPECT_EQ(user->AP(), 2);
    EXPECT_TRUE(ability->IsToggledOn());
    EXPECT_EQ(board->SnapShotCount(), 0);
}

TEST_F(TrapCage, HintsSayWhenEveryOpponentIsCaged) {
    ASSERT_TRUE(StartDefault());
    EXPECT_EQ(ability->GetHintString(), std::nullopt);
    ASSERT_TRUE(Cage(At({5, 1})));
    // With one kid caged and the other free there is still something to do, so no hint appears
    // until the second cage.
    EXPECT_EQ(ability->GetHintString(), std::nullopt);
    ASSERT_TRUE(Cage(At({5, 4})));
    EXPECT_EQ(ability->GetHintString(), "Every opponent is already caged.");
    user->SetAP(0);
    // Both reasons hold now, all opponents caged and no points left. The points hint wins.
    EXPECT_EQ(ability->GetHintString(), "Not enough action points.");
}

TEST_F(TrapCage, ACagedPawnCannotBeSwapped) {
    ASSERT_TRUE(StartDefault());
    PawnHandler* mate = At({1, 4});
    auto* swap = Give<virel::SwitcharooAbility>(mate, AbilityTypes::Switcharoo);
    ASSERT_NE(swap, nullptr);
    PawnHandler* kid = At({5, 4});
    ASSERT_TRUE(Cage(kid));
    mate->SetAP(2);
    ASSERT_TRUE(swap->TrySetToggle(true));
    // The mate on (1,4) and the kid on (5,4) share a clear line, so the cage is what keeps the kid
    // from being targeted. The planner's list below must agree with the player's aim.
    swap->Aim(Direction({1, 4}, {5, 4}));
    EXPECT_EQ(swap->TargetedPawn(), nullptr);
    const virel::AIBoardState state = LiveState();
    const std::vector<TilePos> targets = swap->GetTargets(state, IndexOf(state, mate));
    EXPECT_EQ(std::find(targets.begin(), targets.end(), TilePos{5, 4}), targets.end());
}

TEST_F(TrapCage, PlannerTargetsAreFreeOpponentsInAClearThrowLine) {
    // The user on (1,1) has one valid target. (7,1) is hidden behind (5,1), (1,6) is behind the
    // team-mate on (1,4), and (4,4) is in the open but gets caged next.
    ASSERT_TRUE(Start({{{1, 1}, {1, 4}}, {{5, 1}, {7, 1}, {4, 4}, {1, 6}}, {}, {}}));
    user = At({1, 1});
    ability = Give<TrapCageAbility>(user, AbilityTypes::TrapCage);
    // The cage must come before LiveState, which has to carry the lock into the planner's state
    // for (4,4) to be left out.
    ASSERT_TRUE(Cage(At({4, 4})));
    const virel::AIBoardState state = LiveState();
    EXPECT_EQ(ability->GetTargets(state, IndexOf(state, user)), (std::vector<TilePos>{{5, 1}}))
        << "not the team-mate, not the kid behind the kid, not the caged kid, not the kid behind the team-mate";
}

struct CageCase {
    const char* name;
    Layout layout;
    TilePos target;
    int userAP;
};

void PrintTo(const CageCase& c, std::ostream* out) { *out << c.name; }

class TrapCageAgreement : public TrapCage, public ::testing::WithParamInterface<CageCase> {};

TEST_P(TrapCageAgreement, SimulationPredictsTheRealCage) {
    const CageCase& c = GetParam();
    ASSERT_TRUE(Start(c.layout));
    // The acting pawn is the first one in the layout, so a new case must list its cager first and
    // give it a clear line to the target.
    user = At(c.layout.players.front());
    ability = Give<TrapCageAbility>(user, AbilityTypes::TrapCage);
    // The points are set before the state is taken, so the simulation and the real cage start from
    // the same amount.
    user->SetAP(c.userAP);
    Frames(1);

    const virel::AIBoardState state = LiveState();
    // A copy, kept to prove that the simulation works on its own state and leaves its input as it
    // was.
    const auto pawnsBefore = state.PawnStates();
    const int actor = IndexOf(state, user);
    const std::vector<TilePos> targets = ability->GetTargets(state, actor);
    ASSERT_NE(std::find(targets.begin(), targets.end(), c.target), targets.end());
    const virel::AIBoardState predicted = ability->ProcessAIBoardState(state, c.target, actor);
    EXPECT_EQ(state.PawnStates(), pawnsBefore) << "the planner's state is not written";

    ability->StartCoroutine(ability->ExecuteWithTarget(c.target));
    ASSERT_TRUE(RunUntilIdle());
    ExpectSameBoard(predicted, LiveState(), c.name);
}

// "last point" starts with 1 point and aims along the diagonal to (6,6), with the team-mate on
// (3,1) off that line, so both sides must agree on ending at 0. "ball holder" puts a ball on the
// target's own tile, so both must also agree on what becomes of a ball held by a caged pawn.
INSTANTIATE_TEST_SUITE_P(
    Table, TrapCageAgreement,
    ::testing::Values(CageCase{"opponent in line", {{{1, 1}}, {{5, 1}, {5, 5}}, {}, {}}, {5, 1}, 2},
                      CageCase{"last point", {{{1, 1}, {3, 1}}, {{6, 6}}, {}, {}}, {6, 6}, 1},
                      CageCase{"ball holder", {{{2, 2}}, {{2, 6}}, {{2, 6}}, {}}, {2, 6}, 2}),
    [](const ::testing::TestParamInfo<CageCase>& info) {
        // Spaces become underscores, as in "last_point", because GoogleTest does not accept them
        // in test names.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

}  // namespace
}  // namespace swaps
