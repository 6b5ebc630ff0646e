// Special tiles in board snapshots: recorded by kind, put back by undo and by
// applying a record, kept through the record's JSON form, and the one rule for
// presents that a record no longer holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/AbilityPickupTile.h"
#include "game/Core/BoardItems/ChristmasPresentTile.h"
#include "game/Core/BoardItems/HealingTile.h"
#include "game/Core/BoardItems/SlowTrap.h"
#include "tests/specialtiles/SpecialTilesFixture.h"

namespace {

using virel::BoardManager;
using virel::ChristmasPresentTile;
using virel::HealingTile;
using virel::SlowTrap;
using virel::TilePos;
using Snap = BoardManager::SnapShotData;

// Places special tiles through the board, records them directly or on the undo stack, changes the
// board and checks what Undo or ApplySnapShot brings back. The JSON form and the validation work
// on the record alone, so those checks need no move. Tiles announced through PresentRemoved
// collect in `removed`, which lets a test tell an announced removal from a silent one. Moves run
// until the board is still, so the checks see settled positions.
class TileSnapshots : public vtest::SpecialTilesMatch {
protected:
    void SetUp() override {
        SpecialTilesMatch::SetUp();
        // Subscribed after the match has started, so nothing from the set-up can land in
        // `removed`.
        virel::AbilityEvents::PresentRemoved.Add(this, [this](TilePos tile) { removed.push_back(tile); });
    }
    std::vector<TilePos> removed;
};

TEST_F(TileSnapshots, ASnapshotRecordsEachSpecialTileInItsOwnListAndSkipsPickups) {
    ASSERT_NE(board->AddHealingTileToBoard({2, 2}), nullptr);
    ASSERT_NE(board->AddSlowTrapToBoard({3, 3}), nullptr);
    ASSERT_NE(board->AddChristmasPresentToTile({4, 4}), nullptr);
    ASSERT_NE(board->AddDamageTrapToBoard({5, 5}), nullptr);
    ASSERT_NE(board->AddAbilityPickupTileToBoard({0, 5}), nullptr);
    const Snap snap = board->CreateNewSnapShot();
    // Each list is compared whole, so the pick-up on (0, 5) would show up as an extra entry if it
    // were recorded in one of them.
    EXPECT_EQ(snap.HealingTilePos, (std::vector<TilePos>{{2, 2}}));
    EXPECT_EQ(snap.SlowTrapPos, (std::vector<TilePos>{{3, 3}}));
    EXPECT_EQ(snap.ChristmasPresentPos, (std::vector<TilePos>{{4, 4}}));
    EXPECT_EQ(snap.DamageTrapPos, (std::vector<TilePos>{{5, 5}}));

    Snap read;
    // Reading into an empty record means that a list which comes back equal was carried by the
    // text.
    ASSERT_TRUE(BoardManager::SnapShotFromJson(BoardManager::SnapShotToJson(snap), read));
    EXPECT_EQ(read.HealingTilePos, snap.HealingTilePos);
    EXPECT_EQ(read.ChristmasPresentPos, snap.ChristmasPresentPos);
    EXPECT_EQ(read.SlowTrapPos, snap.SlowTrapPos);
}

TEST_F(TileSnapshots, UndoPutsBackAHealingTileUsedAfterTheSnapshot) {
    // The missing point is what uses the tile up: with everyone at full health it would stay, and
    // undo would have nothing to restore.
    mate->SetHP(mate->MaxHP() - 1);
    ASSERT_NE(board->AddHealingTileToBoard({1, 3}), nullptr);
    ASSERT_TRUE(Move(heroine, {1, 3}));
    ASSERT_EQ(mate->HP(), mate->MaxHP());
    ASSERT_EQ(TileOf<HealingTile>({1, 3}), nullptr);
    // The move pushed this record itself, before the pawn walked and the tile healed, so one Undo
    // takes back both.
    ASSERT_EQ(board->SnapShotCount(), 1);

    board->Undo();
    EXPECT_EQ(heroine->MapPos(), TilePos(1, 1));
    EXPECT_EQ(mate->HP(), mate->MaxHP() - 1);
    HealingTile* back = TileOf<HealingTile>({1, 3});
    ASSERT_NE(back, nullptr);
    Frames(1);
    // And it works again.
    ASSERT_TRUE(Move(heroine, {1, 3}));
    EXPECT_EQ(mate->HP(), mate->MaxHP());
}

TEST_F(TileSnapshots, ApplyingASnapshotPutsBackASprungSlowTrapAndLeavesTilesItDoesNotName) {
    ASSERT_NE(board->AddSlowTrapToBoard({4, 5}), nullptr);
    // Taken with the trap set and the opponent still on (4, 6), before the healing tile exists.
    const Snap before = board->CreateNewSnapShot();
    // The way from (4, 6) to (4, 3) crosses (4, 5), so the trap springs there and is used up.
    ASSERT_TRUE(Move(opponent, {4, 3}));
    ASSERT_EQ(TileOf<SlowTrap>({4, 5}), nullptr);
    ASSERT_NE(board->AddHealingTileToBoard({0, 6}), nullptr);
    Frames(1);

    ASSERT_TRUE(board->ApplySnapShot(before));
    EXPECT_EQ(opponent->MapPos(), TilePos(4, 6));
    EXPECT_NE(TileOf<SlowTrap>({4, 5}), nullptr);
    EXPECT_NE(TileOf<HealingTile>({0, 6}), nullptr) << "acting tiles the record does not name stay";
    Frames(1);
    ASSERT_TRUE(Move(opponent, {4, 3}));
    EXPECT_EQ(opponent->MapPos(), TilePos(4, 5)) << "the restored trap stops the walk again";
}

TEST_F(TileSnapshots, UndoToASnapshotWithoutThePresentRemovesItAndAnnouncesIt) {
    // The record is pushed before the present is placed, so undoing goes back to a board without
    // it.
    board->PushNewUndoSnapShot();
    auto* present = dynamic_cast<ChristmasPresentTile*>(board->AddChristmasPresentToTile({3, 4}));
    ASSERT_NE(present, nullptr);
    // The reference turns false once the object is destroyed, where the plain pointer would
    // dangle.
    engine::Ref<engine::GameObject> watched(present->gameObject());
    board->Undo();
    EXPECT_FALSE(board->DoesTileHavePresent({3, 4}));
    EXPECT_EQ(removed, (std::vector<TilePos>{{3, 4}}));
    // The board forgets the present immediately; its object is looked at a frame later.
    Frames(1);
    EXPECT_FALSE(watched) << "gone at once";
}

TEST_F(TileSnapshots, ASnapshotThatHoldsThePresentKeepsItWithoutANotice) {
    ASSERT_NE(board->AddChristmasPresentToTile({3, 4}), nullptr);
    board->PushNewUndoSnapShot();
    board->Undo();
    EXPECT_TRUE(board->DoesTileHavePresent({3, 4}));
    EXPECT_TRUE(removed.empty());

    // A record read back (a saved match) makes the present again where it was gone.
    const std::string text = BoardManager::SnapShotToJson(board->CreateNewSnapShot());
    ChristmasPresentTile* live = TileOf<ChristmasPresentTile>({3, 4});
    // The text was written while the present still stood. After this removal, what brings it back
    // can come from that text alone.
    board->RemoveActivatableTileFromBoard(live, 0.0f);
    Frames(1);
    Snap read;
    ASSERT_TRUE(BoardManager::SnapShotFromJson(text, read));
    ASSERT_TRUE(board->ApplySnapShot(read));
    EXPECT_TRUE(board->DoesTileHavePresent({3, 4}));
}

TEST_F(TileSnapshots, UndoAfterOpeningAPresentIsImpossible) {
    ASSERT_NE(board->AddChristmasPresentToTile({1, 2}), nullptr);
    ASSERT_TRUE(Move(heroine, {1, 2}));
    EXPECT_EQ(removed, (std::vector<TilePos>{{1, 2}}));
    // A plain move leaves one record behind, as the healing test shows. Opening the present
    // empties the stack, the move's own record included.
    EXPECT_EQ(board->SnapShotCount(), 0);
    const Snap after = board->CreateNewSnapShot();
    // With no record left, Undo leaves the heroine on (1, 2) and does not return her to (1, 1).
    board->Undo();
    EXPECT_EQ(heroine->MapPos(), TilePos(1, 2));
    EXPECT_TRUE(after.ChristmasPresentPos.empty()) << "an opened present is no longer recorded";
}

TEST_F(TileSnapshots, ARecordWithTwoSpecialTilesOnOneTileIsRefused) {
    struct Row {
        const char* name;
        void (*edit)(Snap&);
    };
    const std::vector<Row> rows = {
        {"healing twice", [](Snap& s) { s.HealingTilePos = {{2, 2}, {2, 2}}; }},
        {"healing and present", [](Snap& s) { s.HealingTilePos = {{2, 2}}; s.ChristmasPresentPos = {{2, 2}}; }},
        {"slow trap and damage trap", [](Snap& s) { s.SlowTrapPos = {{5, 5}}; s.DamageTrapPos = {{5, 5}}; }},
        {"present off the board", [](Snap& s) { s.ChristmasPresentPos = {{8, 0}}; }},
    };
    for (const Row& row : rows) {
        // Every row starts from a fresh record, so one row's edit cannot cause the next row's
        // refusal.
        Snap snap = board->CreateNewSnapShot();
        row.edit(snap);
        // The validation answers with text: empty means accepted, anything else means refused.
        EXPECT_FALSE(BoardManager::ValidateSnapShot(snap).empty()) << row.name;
    }
    Snap fine = board->CreateNewSnapShot();
    fine.StaticBallPos = {{2, 2}, {2, 2}};
    fine.HealingTilePos = {{2, 2}};
    EXPECT_EQ(BoardManager::ValidateSnapShot(fine), "") << "balls may share a tile with each other and a tile";
}

} // namespace
