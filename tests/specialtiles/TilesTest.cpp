// The acting tiles on a running board: who triggers each one and on what, and
// what each does then.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "game/AbilityComponents/DefenderBuff.h"
#include "game/AbilityComponents/MovementSpeedBuff.h"
#include "game/Core/BoardItems/StaticBallHandler.h"

#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/BoardItems/AbilityPickupTile.h"
#include "game/Core/BoardItems/ChristmasPresentTile.h"
#include "game/Core/BoardItems/HealingTile.h"
#include "game/Core/BoardItems/SlowTrap.h"
#include "tests/specialtiles/SpecialTilesFixture.h"

namespace {

using virel::BaseBuffComponent;
using virel::ChristmasPresentTile;
using virel::HealingTile;
using virel::PawnHandler;
using virel::SlowTrap;
using virel::Team;
using virel::TilePos;
using Gift = ChristmasPresentTile::PresentTypes;

// Runs real moves and turns on a live board and reads the outcome from hit points, action points,
// positions, posted sounds and whether the tile is still there. The first group covers healing
// tiles, slow traps and pick-ups. The presents have their own fixture, because their gift depends
// on the balls in play and on the opener's buffs and points, which its helpers set up. Sounds add
// up until the recorder is cleared, so the tests that count them row by row clear it before each
// move they measure.
class SpecialTiles : public vtest::SpecialTilesMatch {};

// ---- Healing tile ------------------------------------------------------------------------------

TEST_F(SpecialTiles, AHealingTileWaitsUntilATeamMateIsHurtAndThenHealsAtTheNextTurnStart) {
    ASSERT_NE(board->AddHealingTileToBoard({1, 2}), nullptr);
    ASSERT_TRUE(Move(heroine, {1, 2}));
    ASSERT_NE(TileOf<HealingTile>({1, 2}), nullptr) << "nobody is hurt: the tile stays";
    EXPECT_EQ(Posts("Play_SFX_HealingTile"), 0u);

    // The heroine still stands on the tile, so from here on no new move triggers it, just the
    // start of a turn.
    mate->SetHP(mate->MaxHP() - 1);
    // The first call ends the player's turn and reaches the computer's, which must not heal. The
    // second comes back to the player's turn, whose start does.
    ASSERT_TRUE(EndTurnAndWait());
    ASSERT_NE(TileOf<HealingTile>({1, 2}), nullptr) << "the computer's turn start does not heal";
    EXPECT_EQ(mate->HP(), mate->MaxHP() - 1);
    ASSERT_TRUE(EndTurnAndWait());
    EXPECT_EQ(mate->HP(), mate->MaxHP());
    EXPECT_EQ(TileOf<HealingTile>({1, 2}), nullptr) << "used once";
    // The board has already let go of the tile; a frame later no object of it may be left either.
    Frames(1);
    EXPECT_EQ(eng().FindObjectsOfType<HealingTile>(true).size(), 0u);
}

TEST_F(SpecialTiles, HealingHealsEveryHurtPlayerPawnByItsPointsOrToFullAndSoundsOncePerPawn) {
    struct Row {
        int healPoints;
        bool healToMax;
        // Missing points count down from the maximum of 3 that every row sets. In the second row
        // the mate starts at 3 - 2 = 1, gains 1 and ends at 2, which is 1 missing.
        int mateMissing;
        int heroineMissing;
        int mateMissingAfter;
        int heroineMissingAfter;
    };
    const std::vector<Row> rows = {
        {1, false, 1, 0, 0, 0},  // one below the maximum gains 1, the other is untouched
        {1, false, 2, 0, 1, 0},
        {5, false, 2, 1, 0, 0},  // capped at the maximum
        {1, true, 2, 1, 0, 0},   // to the maximum whatever the points
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        // Both pawns go back to 3 of 3 first, so the health left by the previous row does not
        // carry over.
        mate->SetNewHP(3, 3);
        heroine->SetNewHP(3, 3);
        mate->SetHP(3 - row.mateMissing);
        heroine->SetHP(3 - row.heroineMissing);
        auto* tile = dynamic_cast<HealingTile*>(board->AddHealingTileToBoard({2, 3}));
        ASSERT_NE(tile, nullptr);
        // The heal values go in through the tile's own Serialize with a reading archive, which has
        // to happen before the move that triggers the tile.
        engine::Json fields{{"_healPoints", row.healPoints}, {"_healToMax", row.healToMax}};
        engine::Archive reader = engine::Archive::Reader(fields, "test");
        tile->Serialize(reader);
        engine::Audio::recorder()->Clear();
        // Each row walks the heroine twice, so her action points are refilled for it.
        heroine->SetAPToFull(true);
        // Only compared, never read: the tile is gone once it has healed.
        const engine::GameObject* tileObject = tile->gameObject();
        ASSERT_TRUE(Move(heroine, {2, 3}));
        EXPECT_EQ(mate->HP(), 3 - row.mateMissingAfter);
        EXPECT_EQ(heroine->HP(), 3 - row.heroineMissingAfter);
        EXPECT_EQ(Posts("Play_SFX_HealingTile", tileObject), 2u) << "once per player pawn, hurt or not";
        EXPECT_EQ(TileOf<HealingTile>({2, 3}), nullptr);
        // Walking back frees (2, 3) for the next row's tile and lets the next move enter it
        // afresh.
        ASSERT_TRUE(Move(heroine, {1, 1}));
        Frames(1);
    }
}

TEST_F(SpecialTiles, OpponentsNeverTriggerAHealingTile) {
    // With a player pawn hurt the tile has something to heal, so it can stay unused just because
    // an opponent is the one standing on it.
    mate->SetHP(mate->MaxHP() - 1);
    ASSERT_NE(board->AddHealingTileToBoard({4, 5}), nullptr);
    ASSERT_TRUE(Move(opponent, {4, 5}));
    EXPECT_NE(TileOf<HealingTile>({4, 5}), nullptr);
    EXPECT_EQ(mate->HP(), mate->MaxHP() - 1);
    EXPECT_EQ(Posts("Play_SFX_HealingTile"), 0u);
}

// ---- Slow trap ---------------------------------------------------------------------------------

TEST_F(SpecialTiles, AnOpponentWalkingOverTwoSlowTrapsStopsOnTheFirstAndSpringsOnlyIt) {
    ASSERT_NE(board->AddSlowTrapToBoard({4, 5}), nullptr);
    ASSERT_NE(board->AddSlowTrapToBoard({4, 4}), nullptr);
    ASSERT_EQ(SlowTrap::ActiveTraps().size(), 2u);
    // The walk from (4, 6) to (4, 3) meets (4, 5) first and (4, 4) second.
    ASSERT_TRUE(Move(opponent, {4, 3}));
    EXPECT_EQ(opponent->MapPos(), TilePos(4, 5));
    // The walk ended short of its goal, so the board's own lookup has to agree with the pawn about
    // where it stopped.
    EXPECT_EQ(board->GetPawnOnMapPos({4, 5}), opponent);
    EXPECT_EQ(TileOf<SlowTrap>({4, 5}), nullptr) << "sprung";
    EXPECT_NE(TileOf<SlowTrap>({4, 4}), nullptr) << "never reached";
    EXPECT_EQ(Posts("Play_SFX_SlowTile", opponent->gameObject()), 1u);
    // After a frame the sprung trap has left the registry: 2 traps become 1, and the one left is
    // on (4, 4).
    Frames(1);
    EXPECT_EQ(SlowTrap::ActiveTraps().size(), 1u) << "the registry holds exactly the live traps";
    EXPECT_EQ(SlowTrap::ActiveTraps().front()->MapPos(), TilePos(4, 4));
}

TEST_F(SpecialTiles, PlayerPawnsWalkOverSlowTrapsUntouched) {
    ASSERT_NE(board->AddSlowTrapToBoard({1, 2}), nullptr);
    // The way from (1, 1) to (1, 4) crosses the trap on (1, 2), and the heroine still reaches her
    // goal.
    ASSERT_TRUE(Move(heroine, {1, 4}));
    EXPECT_EQ(heroine->MapPos(), TilePos(1, 4));
    EXPECT_NE(TileOf<SlowTrap>({1, 2}), nullptr);
    EXPECT_EQ(Posts("Play_SFX_SlowTile"), 0u);
}

// ---- Ability pick-up ---------------------------------------------------------------------------

TEST_F(SpecialTiles, AnAbilityPickupAnnouncesPlayerPawnsEndingAMoveOnItAndStays) {
    auto* tile = dynamic_cast<virel::AbilityPickupTile*>(board->AddAbilityPickupTileToBoard({1, 3}));
    ASSERT_NE(tile, nullptr);
    int activations = 0;
    tile->OnActivated.Add([&] { ++activations; });
    ASSERT_TRUE(Move(heroine, {1, 2}));
    EXPECT_EQ(activations, 0) << "not its tile";
    ASSERT_TRUE(Move(heroine, {1, 3}));
    EXPECT_EQ(activations, 1);
    ASSERT_TRUE(Move(heroine, {2, 3}));
    auto* second = dynamic_cast<virel::AbilityPickupTile*>(board->AddAbilityPickupTileToBoard({4, 5}));
    ASSERT_NE(second, nullptr);
    // Both tiles count into the same number, so a 1 after the opponent's move shows that neither
    // the second tile nor the heroine's step off the first one fired.
    second->OnActivated.Add([&] { ++activations; });
    ASSERT_TRUE(Move(opponent, {4, 5}));
    EXPECT_EQ(activations, 1) << "opponents do not pick it up";
    // The same object is still on its tile: unlike a healing tile, a pick-up is not used up.
    EXPECT_EQ(TileOf<virel::AbilityPickupTile>({1, 3}), tile);
}

// ---- Present -----------------------------------------------------------------------------------

class Presents : public vtest::SpecialTilesMatch {
protected:
    // Resting balls until the board holds `count` balls in all.
    void BallsInPlay(int count) {
        const TilePos spots[] = {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {5, 7}, {7, 7}, {7, 5}, {7, 4}};
        for (const TilePos& spot : spots) {
            // Checked before each placement, so a count of 0 places nothing and 6 on an empty
            // board fills the spots up to (7, 7). Balls are added but not taken away, so callers
            // clear the board first when it may hold too many.
            if (board->TotalBallCount() >= count) {
                break;
            }
            board->PutStaticBallToBoard(spot);
        }
        ASSERT_EQ(board->TotalBallCount(), count);
    }
    void GiveBuffs(PawnHandler* pawn, int flags) {
        if ((flags & BaseBuffComponent::DefenderBuff) != 0) {
            ASSERT_NE(pawn->AddBuff("buffs/DefenderBuff"), nullptr);
        }
        if ((flags & BaseBuffComponent::MovementSpeedBuff) != 0) {
            ASSERT_NE(pawn->AddBuff("buffs/MovementSpeedBuff"), nullptr);
        }
        // The flags must match exactly, so a buff left from earlier fails here; callers that reuse
        // a pawn remove both buffs first.
        ASSERT_EQ(pawn->GetBuffFlags(), flags);
    }
    ChristmasPresentTile* AddPresent(TilePos tile) {
        // The board returns the general tile type. A null result passes through the cast as null,
        // and the callers check for it.
        return dynamic_cast<ChristmasPresentTile*>(board->AddChristmasPresentToTile(tile));
    }
};

TEST_F(Presents, TheGiftChoiceFollowsTheOpenersPointsBuffsAndTheBallsInPlay) {
    constexpr int kDef = BaseBuffComponent::DefenderBuff;
    constexpr int kSpeed = BaseBuffComponent::MovementSpeedBuff;
    struct Row {
        int ap;
        int buffs;
        int balls;
        std::vector<Gift> options;
    };
    // The rows fix when each gift is open. Speed drops out at 0 points or when its buff is held,
    // the shield when its buff is held, and the ball at 7 balls, while 6 still allow it. Points
    // are offered at 0 and 1 but not at 2, except when the list would otherwise be empty, as with
    // 3 points, both buffs and 7 balls.
    const std::vector<Row> rows = {
        {2, 0, 0, {Gift::MovementSpeed, Gift::Shield, Gift::Ball}},
        {1, 0, 6, {Gift::MovementSpeed, Gift::Shield, Gift::Ball, Gift::AP}},
        {0, 0, 0, {Gift::Shield, Gift::Ball, Gift::AP}},
        {2, kDef, 7, {Gift::MovementSpeed}},
        {2, kSpeed, 7, {Gift::Shield}},
        {3, kDef | kSpeed, 0, {Gift::Ball}},
        {3, kDef | kSpeed, 7, {Gift::AP}},  // nothing else left
        {1, kDef | kSpeed, 7, {Gift::AP}},
    };
    ChristmasPresentTile* present = AddPresent({3, 3});
    ASSERT_NE(present, nullptr);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        heroine->RemoveBuff<virel::DefenderBuff>();
        heroine->RemoveBuff<virel::MovementSpeedBuff>();
        // The loop runs over a copy, because removing a ball can change the board's own list.
        for (const auto& ball : std::vector(board->StaticBalls())) {
            if (ball && ball->gameObject()->activeSelf()) {
                board->RemoveStaticBallFromBoard(ball.get());
            }
        }
        Frames(1);
        // The balls are cleared beforehand because the rows go from 6 balls back down to 0, and
        // this helper can add but not remove.
        BallsInPlay(row.balls);
        GiveBuffs(heroine, row.buffs);
        heroine->SetAP(row.ap);
        // The gift is random but the options are not. Repeating the draw also shows that the list
        // is built anew each time and does not grow from one draw to the next.
        for (int draw = 0; draw < 12; ++draw) {
            const Gift gift = present->GetPresentType(heroine);
            EXPECT_EQ(present->PresentOptions(), row.options);
            EXPECT_NE(std::find(row.options.begin(), row.options.end(), gift), row.options.end());
        }
    }
}

TEST_F(Presents, AllowedGiftsAreAllDrawnOverManyOpenings) {
    ChristmasPresentTile* present = AddPresent({3, 3});
    ASSERT_NE(present, nullptr);
    // With 1 point, no buffs and no balls on the board, all four gifts are open.
    heroine->SetAP(1);
    std::vector<int> seen(4, 0);
    for (int draw = 0; draw < 400; ++draw) {
        // The gift's numeric value is the index, so the four gifts have to be numbered 0 to 3.
        ++seen[static_cast<std::size_t>(present->GetPresentType(heroine))];
    }
    for (int count : seen) {
        // An even spread gives 400 / 4 = 100 draws each, with a standard deviation of about 8.7.
        // The bound of 40 lies almost seven deviations below that, so chance alone practically
        // cannot fail it.
        EXPECT_GT(count, 40) << "uniform over the four options";
    }
}

TEST_F(Presents, ATeamMateEndingAMoveOnThePresentOpensItForItsOneGift) {
    constexpr int kDef = BaseBuffComponent::DefenderBuff;
    constexpr int kSpeed = BaseBuffComponent::MovementSpeedBuff;
    struct Row {
        Gift gift;
        int buffs;
        int balls;
        const char* sound;
    };
    // Each row leaves exactly one gift open (the move costs 1 of the 3 points).
    const std::vector<Row> rows = {
        {Gift::AP, kDef | kSpeed, 7, "Play_SFX_PresentOpen_AP"},
        {Gift::Ball, kDef | kSpeed, 0, "Play_SFX_PresentOpen_Ball"},
        {Gift::Shield, kSpeed, 7, "Play_SFX_PresentOpen_Shield"},
        {Gift::MovementSpeed, kDef, 7, "Play_SFX_PresentOpen_MovementSpeed"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE("row " + std::to_string(i));
        heroine->RemoveBuff<virel::DefenderBuff>();
        heroine->RemoveBuff<virel::MovementSpeedBuff>();
        // The ball row leaves the heroine holding a ball; the rows after it expect her hands to be
        // empty.
        heroine->SetIsHoldingBall(false);
        for (const auto& ball : std::vector(board->StaticBalls())) {
            if (ball && ball->gameObject()->activeSelf()) {
                board->RemoveStaticBallFromBoard(ball.get());
            }
        }
        Frames(1);
        BallsInPlay(row.balls);
        GiveBuffs(heroine, row.buffs);
        const TilePos spot{1, 3};
        ChristmasPresentTile* present = AddPresent(spot);
        ASSERT_NE(present, nullptr);
        std::vector<TilePos> removed;
        virel::AbilityEvents::PresentRemoved.Add(this, [&](TilePos tile) { removed.push_back(tile); });
        // The walk costs 1 and leaves 2, a number at which points are not offered while another
        // gift is open. That keeps the shield, speed and ball rows down to one option.
        heroine->SetAP(3);
        // Puts a record on the stack, so the count of 0 after the move proves that opening cleared
        // it.
        board->PushNewUndoSnapShot();
        engine::Audio::recorder()->Clear();

        ASSERT_TRUE(Move(heroine, spot));
        EXPECT_EQ(heroine->MapPos(), spot);
        EXPECT_EQ(Posts(row.sound, present->gameObject()), 1u);
        EXPECT_EQ(removed, (std::vector<TilePos>{spot}));
        EXPECT_EQ(board->SnapShotCount(), 0) << "opening cannot be undone";
        // 3 - 1 for the walk leaves 2, and the points gift adds 1 to make 3 again.
        EXPECT_EQ(heroine->AP(), row.gift == Gift::AP ? 3 : 2);
        EXPECT_EQ(heroine->IsHoldingBall(), row.gift == Gift::Ball);
        // A buff is expected if the gift gives it or the row set it beforehand. In the shield row
        // both flags end up set, in the points row both were there already.
        EXPECT_EQ((heroine->GetBuffFlags() & kDef) != 0, row.gift == Gift::Shield || (row.buffs & kDef) != 0);
        EXPECT_EQ((heroine->GetBuffFlags() & kSpeed) != 0,
                  row.gift == Gift::MovementSpeed || (row.buffs & kSpeed) != 0);
        // The board stops counting the present at once, although its object lives on to show the
        // opening effect with the mesh hidden.
        EXPECT_FALSE(board->DoesTileHavePresent(spot));
        EXPECT_FALSE(present->PresentMesh()->activeSelf());
        EXPECT_TRUE(present->OpenPresentVfx()->activeSelf());

        // Stepping on the opened present again while it fades out gives nothing more.
        board->Undo();
        EXPECT_EQ(heroine->MapPos(), spot) << "nothing to undo";
        engine::Ref<engine::GameObject> watched(present->gameObject());
        ASSERT_TRUE(Move(heroine, {2, 3}));
        const int apBefore = heroine->AP();
        ASSERT_TRUE(Move(heroine, spot));
        EXPECT_TRUE(watched) << "still fading out";
        EXPECT_EQ(Posts(row.sound), 1u);
        EXPECT_EQ(removed.size(), 1u);
        // The step back costs 1 and stops at 0: from 1 point she must have 0. A second gift of
        // points would leave her with more.
        EXPECT_EQ(heroine->AP(), std::max(0, apBefore - 1));
        ASSERT_TRUE(RunUntil([&] { return !watched; }, 200)) << "gone 2 seconds after opening";
        // The handler writes to this row's local `removed`, so it has to be taken off before the
        // row ends. Otherwise the next row's opening would call it with a vector that no longer
        // exists.
        virel::AbilityEvents::PresentRemoved.RemoveAll(this);
        // The next row needs the heroine off the spot, so that its move ends on the new present.
        ASSERT_TRUE(Move(heroine, {1, 1}));
    }
}

TEST_F(Presents, OpponentsAndTheirWalksPastLeaveThePresentClosed) {
    ChristmasPresentTile* present = AddPresent({4, 4});
    ASSERT_NE(present, nullptr);
    // The opponent ends one move on the present and starts the next from it, and neither opens it.
    // The heroine then ends her move on (1, 4), away from the tile.
    ASSERT_TRUE(Move(opponent, {4, 4}));
    EXPECT_FALSE(present->IsOpened());
    ASSERT_TRUE(Move(opponent, {4, 2}));
    ASSERT_TRUE(Move(heroine, {1, 4}));
    EXPECT_FALSE(present->IsOpened());
    EXPECT_TRUE(board->DoesTileHavePresent({4, 4}));
    std::vector<TilePos> all;
    EXPECT_TRUE(board->TryGetListOfAllPresents(all));
    EXPECT_EQ(all, (std::vector<TilePos>{{4, 4}}));
}

TEST_F(Presents, NoBallRestsOnAPresent) {
    ASSERT_NE(AddPresent({3, 3}), nullptr);
    // The present's own tile pushes a ball away; the empty one next to it does not.
    EXPECT_TRUE(board->DynamicTileShouldDisplaceBall({3, 3}));
    EXPECT_FALSE(board->DynamicTileShouldDisplaceBall({3, 4}));
}

} // namespace
