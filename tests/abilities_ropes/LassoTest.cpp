// The lasso: where the drag-back lands on boards with blocks, low walls and
// shields, the drag itself with its dropped ball, its undo and refusals, the
// destination walk's bounds, and the lasso effect's loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "game/AbilityComponents/LassoAbility.h"
#include "game/AbilityComponents/LassoVFXHandler.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/IShield.h"
#include "tests/abilities_ropes/RopesFixture.h"

namespace ropes {

// Stands in for a shield bearer's ability: claims its barrier's colliders.
class TestShield : public virel::BaseAbilityComponent, public virel::IShield {
public:
    // Matches by address, so a barrier counts as the bearer's own just when that exact collider
    // was pushed into the list. With an empty list the answer is false.
    bool IsColliderInShieldInstance(const engine::Collider* collider) const override {
        for (const engine::Collider* own : colliders) {
            if (own == collider) {
                return true;
            }
        }
        return false;
    }
    std::vector<const engine::Collider*> colliders;
};

namespace {

using virel::AbilityEvents;
using virel::AbilityTypes;
using virel::LassoAbility;

// LowBoxInFront and ShieldInFront build the same box in the same place. What differs is whether a
// TestShield claims it, so the two rows isolate the shield rule. ShieldBeyondBlock puts a claimed
// box behind a block, as seen from the target.
enum class Barrier { None, LowBoxInFront, ShieldInFront, ShieldBeyondBlock };

struct DragCase {
    const char* name;
    Layout layout;
    TilePos target;
    bool dragThroughLowWalls;
    Barrier barrier;
    TilePos expected;  // the target's own tile: no valid drag
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class Lasso : public RopesTest, public ::testing::WithParamInterface<DragCase> {
protected:
    // A low box on the target's side facing the lassoing pawn: under the throw, in the way of a low drag-back.
    engine::BoxCollider* BarrierBeside(PawnHandler* target, float offsetX) {
        // With the target on (5, 3) and an offset of -0.45, the box is centred at x = 4.55 and
        // reaches from the floor to y = 0.6, below the height of 1 at which ropes are cast. It is
        // a child of the target's transform, so it goes where the target goes.
        const glm::vec3 at = target->transform()->position();
        return AddBox("Barrier", glm::vec3(at.x + offsetX, 0.3f, at.z), glm::vec3(0.1f, 0.6f, 0.9f), target->transform());
    }
};

// The layout lists run player, opponents, blocks, guttersWest, balls. A low wall listed as (4, 3)
// stands at x = 3.5, between columns 3 and 4. A low drag from (5, 3) can therefore still enter
// column 4 and stops there, while a drag over low walls goes on to (2, 3), next to the pawn on (1,
// 3).
const DragCase kDragCases[] = {
    {"OpenFloorDragsNextToThePawn", {{{1, 3}}, {{5, 3}}, {}, {}, {}}, {5, 3}, true, Barrier::None, {2, 3}},
    {"ABlockStopsTheDragOnTheTargetsSide", {{{1, 3}}, {{5, 3}}, {{3, 3}}, {}, {}}, {5, 3}, true, Barrier::None, {4, 3}},
    {"ABlockRightBeforeTheTargetLeavesItWhereItIs", {{{1, 3}}, {{5, 3}}, {{4, 3}}, {}, {}}, {5, 3}, true, Barrier::None, {5, 3}},
    {"ANeighbourCannotBeDragged", {{{1, 3}}, {{2, 3}}, {}, {}, {}}, {2, 3}, true, Barrier::None, {2, 3}},
    {"ATeamMateIsDraggedToo", {{{1, 3}, {6, 3}}, {{6, 6}}, {}, {}, {}}, {6, 3}, true, Barrier::None, {2, 3}},
    {"ALowWallIsDraggedOverByDefault", {{{1, 3}}, {{5, 3}}, {}, {{4, 3}}, {}}, {5, 3}, true, Barrier::None, {2, 3}},
    {"ALowWallStopsALowDrag", {{{1, 3}}, {{5, 3}}, {}, {{4, 3}}, {}}, {5, 3}, false, Barrier::None, {4, 3}},
    {"ALowBoxInFrontOfTheTargetHoldsIt", {{{1, 3}}, {{5, 3}}, {}, {}, {}}, {5, 3}, false, Barrier::LowBoxInFront, {5, 3}},
    {"TheTargetsOwnShieldIsSeenThrough", {{{1, 3}}, {{5, 3}}, {}, {}, {}}, {5, 3}, false, Barrier::ShieldInFront, {2, 3}},
    {"AShieldPartBeyondABlockDoesNotHideTheBlock", {{{1, 3}}, {{5, 3}}, {{3, 3}}, {}, {}}, {5, 3}, true,
     Barrier::ShieldBeyondBlock, {4, 3}},
};

TEST_P(Lasso, DragBackLandsOnTheLastFreeTileBeforeTheFirstObstacle) {
    const DragCase& c = GetParam();
    ASSERT_TRUE(Load(c.layout));
    auto* lasso = Equip<LassoAbility>(user, AbilityTypes::Lasso);
    ASSERT_NE(lasso, nullptr);
    lasso->SetDragThroughLowWalls(c.dragThroughLowWalls);
    PawnHandler* target = PawnAt(c.target);
    ASSERT_NE(target, nullptr);
    if (c.barrier != Barrier::None) {
        // Seen from the target at x = 5, the block on (3, 3) begins at x = 3.45 and the shield
        // part at x = 2.05. Seeing through the shield must not make the drag pass the block that
        // stands before it.
        engine::BoxCollider* box = c.barrier == Barrier::ShieldBeyondBlock
                                       ? AddBox("ShieldPart", glm::vec3(2.0f, 0.425f, 3.0f), glm::vec3(0.1f, 0.85f, 0.9f),
                                                target->transform())
                                       : BarrierBeside(target, -0.45f);
        if (c.barrier != Barrier::LowBoxInFront) {
            auto* shield = target->GetAbilityComposition()->gameObject()->AddComponent<TestShield>();
            shield->colliders.push_back(box);
            target->SetAbilityComposition(target->GetAbilityComposition());
        }
    }
    std::vector<TilePos> announced;
    // Listening starts before the ability is switched on, so an announcement made by the toggle
    // itself would be counted too and break the exact counts below.
    AbilityEvents::LassoTargetChanged.Add(this, [&](TilePos tile) { announced.push_back(tile); });

    ASSERT_TRUE(lasso->TrySetToggle(true));
    AimAt(lasso, c.target);
    ASSERT_EQ(lasso->TargetedPawn(), target);
    ASSERT_TRUE(lasso->DragDestination().has_value());
    EXPECT_EQ(*lasso->DragDestination(), c.expected);
    // In the neighbour row both tiles are (2, 3), so valid is false and no announcement may
    // arrive. In the open-floor row (2, 3) differs from (5, 3), and exactly one is expected.
    const bool valid = c.expected != c.target;
    EXPECT_EQ(lasso->ValidDragDestination(), valid);
    EXPECT_EQ(announced.size(), valid ? 1u : 0u);
    if (valid) {
        const virel::TileHandler* destination = board->GetTileHandler(c.expected);
        EXPECT_TRUE(target->PawnTeam == user->PawnTeam ? destination->IsAllySelectionShown()
                                                       : destination->IsOpponentSelectionShown());
    }
}

// The row names become part of the test names, which GoogleTest requires to be unique and made of
// letters, digits or underscores. A new row has to follow that.
INSTANTIATE_TEST_SUITE_P(Boards, Lasso, ::testing::ValuesIn(kDragCases),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

class LassoUse : public RopesTest {};

TEST_F(LassoUse, DragsTheTargetWhichDropsItsBallWhereTheLassoLatched) {
    ASSERT_TRUE(Load({{{1, 3}}, {{5, 3}}, {}, {}, {}}));
    auto* lasso = Equip<LassoAbility>(user, AbilityTypes::Lasso);
    PawnHandler* target = PawnAt({5, 3});
    target->SetIsHoldingBall(true);
    // One point is exactly the price, so the later check for 0 shows both that one point is enough
    // and that it is spent.
    user->SetAP(1);
    std::vector<std::pair<PawnHandler*, PawnHandler*>> lassoed;
    AbilityEvents::LassoedPawn.Add(this, [&](PawnHandler* a, PawnHandler* b) { lassoed.emplace_back(a, b); });

    ASSERT_TRUE(lasso->TrySetToggle(true));
    AimAt(lasso, {5, 3});
    ASSERT_NE(lasso->LassoVFX(), nullptr);
    EXPECT_TRUE(lasso->LassoVFX()->IsPrecast()) << "the spin runs while the pawn aims";
    ASSERT_TRUE(lasso->ConfirmAim());
    EXPECT_FALSE(lasso->IsToggledOn()) << "off at once; the drag follows";
    EXPECT_FALSE(user->IsAbilityAiming());
    EXPECT_EQ(user->AP(), 0);
    EXPECT_EQ(lassoed, (std::vector<std::pair<PawnHandler*, PawnHandler*>>{{user, target}}));
    EXPECT_TRUE(lasso->LassoVFX()->IsExtending());

    bool droppedBeforeMoving = false;
    // Stepping single frames, rather than settling the board in one call, lets the test see where
    // the target stands once its ball is gone. The limit of 600 ends the loop even if the movement
    // does not.
    for (int i = 0; i < 600 && board->MovementOnBoardInProgress(); ++i) {
        Frames(1);
        if (!target->IsHoldingBall() && !droppedBeforeMoving) {
            // A target still at its start of x = 5 is above 4.99. If the ball fell later, say at x
            // = 4.6, the flag would stay false, because the drag takes the target on towards x = 2
            // and away from the limit.
            droppedBeforeMoving = target->transform()->position().x > 4.99f;
        }
    }
    ASSERT_FALSE(board->MovementOnBoardInProgress());
    EXPECT_TRUE(droppedBeforeMoving) << "the ball falls when the lasso latches, before the drag";
    EXPECT_EQ(target->MapPos(), (TilePos{2, 3}));
    EXPECT_EQ(target->transform()->position(), glm::vec3(2.0f, 0.0f, 3.0f));
    EXPECT_FALSE(target->IsHoldingBall());
    EXPECT_EQ(ActiveBallsOn({5, 3}), 1);
    EXPECT_EQ(board->GetPawnOnMapPos({2, 3}), target);
    EXPECT_EQ(board->GetBoardMovableStateForTile({5, 3}), virel::BoardMovableState::Movable);
    EXPECT_FALSE(lasso->LassoVFX()->IsMoving());
    EXPECT_FALSE(lasso->LassoVFX()->IsPrecast());
    // The text after the check is evaluated just when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

TEST_F(LassoUse, UndoPutsTheTargetItsBallAndThePointsBack) {
    ASSERT_TRUE(Load({{{1, 3}}, {{5, 3}}, {}, {}, {}}));
    auto* lasso = Equip<LassoAbility>(user, AbilityTypes::Lasso);
    PawnHandler* target = PawnAt({5, 3});
    target->SetIsHoldingBall(true);
    const int ap = user->AP();
    ASSERT_TRUE(lasso->TrySetToggle(true));
    AimAt(lasso, {5, 3});
    ASSERT_TRUE(lasso->ConfirmAim());
    ASSERT_TRUE(SettleBoard());
    ASSERT_EQ(target->MapPos(), (TilePos{2, 3}));
    board->Undo();
    Frames(2);
    EXPECT_EQ(target->MapPos(), (TilePos{5, 3}));
    EXPECT_TRUE(target->IsHoldingBall());
    EXPECT_EQ(ActiveBallsOn({5, 3}), 0);
    EXPECT_EQ(user->AP(), ap);
}

TEST_F(LassoUse, RefusalsSpendNothingAndLeaveItOn) {
    ASSERT_TRUE(Load({{{1, 3}}, {{2, 3}, {6, 6}}, {{1, 5}}, {}, {}}));
    auto* lasso = Equip<LassoAbility>(user, AbilityTypes::Lasso);
    const int ap = user->AP();
    ASSERT_TRUE(lasso->TrySetToggle(true));
    AimAt(lasso, {2, 3});  // a neighbour
    EXPECT_FALSE(lasso->ConfirmAim());
    AimAt(lasso, {1, 5});  // a block: no pawn
    // Aiming at the block replaces the earlier target with none, so the second refusal comes from
    // the lack of a pawn and not from the neighbour.
    EXPECT_EQ(lasso->TargetedPawn(), nullptr);
    EXPECT_FALSE(lasso->ConfirmAim());
    EXPECT_TRUE(lasso->IsToggledOn());
    Frames(3);
    EXPECT_EQ(user->AP(), ap);
    EXPECT_EQ(PawnAt({2, 3})->MapPos(), (TilePos{2, 3}));
    EXPECT_EQ(board->SnapShotCount(), 0);

    lasso->TrySetToggle(false);
    user->SetAP(0);
    EXPECT_FALSE(lasso->TrySetToggle(true));
    AimAt(lasso, {6, 6});
    EXPECT_FALSE(lasso->ConfirmAim());
    EXPECT_EQ(PawnAt({6, 6})->MapPos(), (TilePos{6, 6}));
}

TEST_F(LassoUse, TheDestinationWalkEndsOnTheTargetsTileForADegenerateStep) {
    ASSERT_TRUE(Load({{{1, 3}}, {{5, 3}}, {{3, 3}}, {}, {}}));
    // This point lies over the block's centre, so a walk that makes no headway stays on a blocked
    // tile. Near 3.0 a float's neighbours are about 2.4e-7 away, so adding or subtracting 1e-7
    // once leaves the coordinate unchanged.
    const glm::vec3 onBlock(3.0f, 1.0f, 3.0f);
    // No direction: the walk would never leave the block's tile.
    EXPECT_EQ(LassoAbility::WalkToDestination(*board, {5, 3}, onBlock, onBlock, glm::vec3(0.0f)), (TilePos{5, 3}));
    // A step too small to leave the block within the walk's bound.
    EXPECT_EQ(LassoAbility::WalkToDestination(*board, {5, 3}, onBlock, onBlock, glm::vec3(-1e-7f, 0.0f, 0.0f)),
              (TilePos{5, 3}));
    // An obstacle beyond the board's edge.
    const glm::vec3 offBoard(-0.7f, 1.0f, 3.0f);
    // Tile centres sit on whole numbers, so x = -0.7 belongs to column -1, which the board does
    // not have. The result is again the target's own tile, the value that stands for no valid
    // drag.
    EXPECT_EQ(LassoAbility::WalkToDestination(*board, {5, 3}, offBoard, offBoard, glm::vec3(0.25f, 0.0f, 0.0f)),
              (TilePos{5, 3}));
    // The ordinary walk from the block toward the target.
    EXPECT_EQ(LassoAbility::WalkToDestination(*board, {5, 3}, glm::vec3(3.6f, 1.0f, 3.0f), glm::vec3(3.45f, 1.0f, 3.0f),
                                              glm::vec3(-0.25f, 0.0f, 0.0f)),
              (TilePos{4, 3}));
}

class LassoLoop : public vtest::EngineTest {};

TEST_F(LassoLoop, StopsShortOfTheDragDistanceAndHidesAfterTheReturn) {
    engine::GameObject* object = engine::GameObject::Create("Lasso");
    engine::GameObject* group = engine::GameObject::Create("HeadGroup");
    group->transform()->SetParent(object->transform(), false);
    engine::Json fields = {{"headGroup", "HeadGroup"}, {"timeMoveTo", 0.5}, {"timeReverse", 0.5}};
    auto* lasso = object->AddComponent<virel::LassoVFXHandler>();
    engine::Archive reader = engine::Archive::Reader(fields, "test");
    lasso->Serialize(reader);
    lasso->Awake();
    lasso->dragDistance = 3.0f;
    lasso->PlayThrow();
    float furthest = 0.0f;
    int contractions = 0;
    lasso->ContractionUpdated.Add([&](float) { ++contractions; });
    for (int i = 0; i < 120 && lasso->IsMoving(); ++i) {
        Frames(1);
        // The head comes back to 0 at the end, so its greatest reach has to be recorded along the
        // way.
        furthest = std::max(furthest, group->transform()->localPosition().z);
    }
    EXPECT_FALSE(lasso->IsMoving());
    EXPECT_NEAR(furthest, 3.0f - virel::LassoVFXHandler::LASSO_DISTANCE_OFFSET, 1e-4f);
    EXPECT_GT(contractions, 20);
    EXPECT_EQ(group->transform()->localPosition(), glm::vec3(0.0f));
    EXPECT_FALSE(object->activeSelf());
}

} // namespace
} // namespace ropes
