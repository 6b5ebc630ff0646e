// The present-placing ability on a running board: the tiles it offers, the
// placing and its cost, the cap on presents lying out, undo, and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "game/AbilityComponents/ChristmasGiftAbility.h"
#include "game/Core/BoardItems/ChristmasPresentTile.h"
#include "tests/specialtiles/SpecialTilesFixture.h"

namespace {

using virel::ChristmasGiftAbility;
using virel::TilePos;

std::string Describe(const std::vector<TilePos>& tiles) {
    std::string text;
    for (const TilePos& tile : tiles) {
        text += virel::ToText(tile) + " ";
    }
    return text;
}

class ChristmasGift : public vtest::SpecialTilesMatch {
protected:
    void SetUp() override {
        SpecialTilesMatch::SetUp();
        heroine->SetAbility(virel::AbilityTypes::ChristmasGift);
        Frames(1);
        heroine->TryGetAbilityComponent(gift);
        ASSERT_NE(gift, nullptr) << "the shipped template carries the ability";
        ASSERT_EQ(gift->APCost(), 1);
    }
    void PlaceAt(TilePos tile) {
        Run(board->AssignPawnToMapPos(heroine, tile));
        heroine->transform()->SetPosition(glm::vec3(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)));
    }
    // Switch on, pick the tile the way the touch controller does, run to the end.
    bool Place(TilePos tile) {
        if (!gift->TrySetToggle(true)) {
            return false;
        }
        board->OnAbilityHighlightedTilePicked(tile);
        return RunUntil([&] { return !board->MovementOnBoardInProgress(); });
    }
    ChristmasGiftAbility* gift = nullptr;
};

TEST_F(ChristmasGift, OffersTheFreeTilesOfTheSquareAroundThePawn) {
    PlaceAt({3, 3});
    std::vector<TilePos> offered = gift->GetTargets({3, 3});
    EXPECT_EQ(offered.size(), 24u) << Describe(offered);

    board->RegisterObstacle({2, 2});
    board->PutStaticBallToBoard({4, 4});
    ASSERT_NE(board->AddChristmasPresentToTile({3, 5}), nullptr);
    ASSERT_NE(board->AddHealingTileToBoard({5, 5}), nullptr);
    Run(board->AssignPawnToMapPos(mate, {1, 3}));
    offered = gift->GetTargets({3, 3});
    EXPECT_EQ(offered.size(), 19u) << Describe(offered);
    for (TilePos taken : {TilePos{2, 2}, TilePos{4, 4}, TilePos{3, 5}, TilePos{5, 5}, TilePos{1, 3}, TilePos{3, 3}}) {
        EXPECT_EQ(std::count(offered.begin(), offered.end(), taken), 0) << virel::ToText(taken);
    }
    PlaceAt({0, 0});
    EXPECT_EQ(gift->GetTargets({0, 0}).size(), 7u) << "cut to 3 by 3 at the corner, less its own tile and the obstacle";
}

TEST_F(ChristmasGift, PlacingCostsThePointsPutsAPresentAndHighlightsOnlyWhileOn) {
    const int ap = heroine->AP();
    ASSERT_TRUE(gift->TrySetToggle(true));
    EXPECT_FALSE(board->GetHighlightedTiles().empty());
    board->OnAbilityHighlightedTilePicked({2, 3});
    ASSERT_TRUE(RunUntil([&] { return !board->MovementOnBoardInProgress(); }));
    EXPECT_FALSE(gift->IsToggledOn());
    EXPECT_EQ(heroine->AP(), ap - 1);
    auto* present = TileOf<virel::ChristmasPresentTile>({2, 3});
    ASSERT_NE(present, nullptr);
    EXPECT_EQ(Posts("Play_SFX_ChristmasGift_Place", present->gameObject()), 1u);
    EXPECT_EQ(gift->ActivePresents(), (std::vector<TilePos>{{2, 3}}));
    EXPECT_EQ(board->SnapShotCount(), 1);
}

TEST_F(ChristmasGift, FourPresentsOutBlockTheAbilityUntilOneIsOpened) {
    heroine->SetInfiniteAP(true);
    for (TilePos tile : {TilePos{0, 2}, TilePos{1, 3}, TilePos{2, 2}, TilePos{3, 1}}) {
        ASSERT_TRUE(Place(tile)) << virel::ToText(tile);
    }
    EXPECT_EQ(gift->ActivePresents().size(), 4u);
    EXPECT_FALSE(gift->CanToggleOn());
    EXPECT_FALSE(gift->TrySetToggle(true));
    ASSERT_TRUE(Move(heroine, {2, 2}));
    EXPECT_EQ(gift->ActivePresents().size(), 3u);
    EXPECT_TRUE(gift->CanToggleOn());
}

TEST_F(ChristmasGift, UndoingAPlacingTakesThePresentBackAndGivesThePointsAndTheSlotBack) {
    const int ap = heroine->AP();
    ASSERT_TRUE(Place({2, 1}));
    ASSERT_TRUE(board->DoesTileHavePresent({2, 1}));
    board->Undo();
    EXPECT_FALSE(board->DoesTileHavePresent({2, 1}));
    EXPECT_EQ(heroine->AP(), ap);
    EXPECT_TRUE(gift->ActivePresents().empty());
}

TEST_F(ChristmasGift, RefusalsLeaveTheBoardAndThePointsAlone) {
    heroine->SetAP(0);
    EXPECT_FALSE(gift->TrySetToggle(true)) << "cannot pay";
    EXPECT_EQ(board->SnapShotCount(), 0);

    heroine->SetAPToFull(true);
    const int ap = heroine->AP();
    const virel::BoardManager::SnapShotData before = board->CreateNewSnapShot();
    ASSERT_NE(board->AddHealingTileToBoard({2, 1}), nullptr);
    for (TilePos wrong : {TilePos{2, 1}, TilePos{6, 1}, TilePos{9, 9}}) {
        Run(gift->ExecuteOnTargetTile(wrong));
        EXPECT_EQ(heroine->AP(), ap) << virel::ToText(wrong);
        EXPECT_EQ(board->SnapShotCount(), 0);
        EXPECT_FALSE(board->DoesTileHavePresent(wrong));
        EXPECT_TRUE(gift->ActivePresents().empty());
    }
    EXPECT_EQ(board->CreateNewSnapShot().PawnData.size(), before.PawnData.size());
}

} // namespace
