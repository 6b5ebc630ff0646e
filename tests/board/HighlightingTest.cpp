// Tile highlighting and the tile object's layers.
#include <gtest/gtest.h>

#include <vector>

#include "AbilityStubs.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "game/Core/ManagerHelpers/TileHighlightHelper.h"
#include "game/Core/Managers/BoardManager.h"
#include "tests/support/BoardFixture.h"

namespace {

using virel::PawnHandler;
using virel::Team;
using virel::TileHandler;
using virel::TilePos;

// Follows highlights from calls on the board, through its tile highlighter, down to the layers of
// the single tile objects. Tests light tiles for movement, abilities or selection, then read back
// both the tiles, gathered by Lit, and the list of highlighted tiles the board remembers. Some
// calls clear earlier highlights first and others add to them, which decides what stays lit.
// Clearing has to put out the tiles and empty the list together.
class Highlighting : public vtest::BoardFixture {
protected:
    // The layer to look at is passed as a pointer to a TileHandler query, so one scan serves them
    // all. Tiles without a handler, as on blocked positions, are skipped.
    std::vector<TilePos> Lit(bool (TileHandler::*shown)() const) {
        std::vector<TilePos> lit;
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                TileHandler* tile = board->GetTileHandler({x, y});
                if (tile != nullptr && (tile->*shown)()) {
                    lit.push_back({x, y});
                }
            }
        }
        return lit;
    }
};

TEST_F(Highlighting, MovementWithASpeedBonusLightsThePlainTilesAndTheBonusRingApart) {
    ASSERT_TRUE(LoadOpenBoard());
    PawnHandler* pawn = SpawnPawn({0, 0}, Team::Team1, 1);
    vtest::GiveAbility<vtest::TestSpeedBuff>(pawn);
    int notices = 0;
    board->OnHighlightMovementTiles.Add([&] { ++notices; });
    board->HighlightMovementTilesForPawn(pawn);

    // From the corner, the plain move covers the two tiles at distance 1 and the bonus adds the
    // three at distance 2. Bonus tiles also count as movement tiles, hence five in the next check.
    EXPECT_TRUE(SameTiles(Lit(&TileHandler::IsBonusMoveTile), {{0, 2}, {1, 1}, {2, 0}}));
    EXPECT_TRUE(SameTiles(Lit(&TileHandler::CurrentlyHighligtedForMovement), {{0, 1}, {1, 0}, {0, 2}, {1, 1}, {2, 0}}));
    EXPECT_EQ(board->TileHighlighter().CurrentHighlights().size(), 5u) << "both lists are remembered";
    // The plain tiles and the bonus ring are lit as two groups, but listeners hear about them
    // once.
    EXPECT_EQ(notices, 1);

    board->ClearAllTileHighlights();
    EXPECT_TRUE(Lit(&TileHandler::CurrentlyHighligtedForMovement).empty());
    EXPECT_TRUE(board->GetHighlightedTiles().empty());
}

TEST_F(Highlighting, MovementWithoutBonusIncludesAugmentedTiles) {
    ASSERT_TRUE(LoadOpenBoard());
    PawnHandler* pawn = SpawnPawn({0, 0}, Team::Team1, 1);
    // (5, 5) is far beyond a move of 1 from (0, 0), so it can be lit only through the ability.
    vtest::GiveAbility<vtest::TestAugmentation>(pawn)->tiles = {{5, 5}};
    board->HighlightMovementTilesForPawn(pawn);
    EXPECT_TRUE(SameTiles(Lit(&TileHandler::CurrentlyHighligtedForMovement), {{0, 1}, {1, 0}, {5, 5}}));
    EXPECT_TRUE(Lit(&TileHandler::IsBonusMoveTile).empty());
}

TEST_F(Highlighting, PickingAnAbilityTileClearsFirstAndCallsTheCallbackOnce) {
    ASSERT_TRUE(LoadOpenBoard());
    std::vector<TilePos> picked;
    // 99 is a value the count cannot reach on 64 tiles, so the final check also fails if the
    // callback did not run.
    std::size_t litWhenCalled = 99;
    board->HighlightAbilityTiles({{2, 2}, {3, 3}}, [&](TilePos tile) {
        picked.push_back(tile);
        litWhenCalled = Lit(&TileHandler::CurrentlyHighlightedForAbility).size();
    });
    EXPECT_EQ(Lit(&TileHandler::CurrentlyHighlightedForAbility).size(), 2u);
    board->OnAbilityHighlightedTilePicked({3, 3});
    // The first pick has used up the callback, so this second one must have no effect.
    board->OnAbilityHighlightedTilePicked({2, 2});
    EXPECT_EQ(picked, (std::vector<TilePos>{{3, 3}}));
    // Zero shows that clearing came before the callback. A callback that lights new tiles
    // therefore does not lose them to that clear.
    EXPECT_EQ(litWhenCalled, 0u);
}

TEST_F(Highlighting, TwoLightingsWithoutClearingStayLitUntilOneClear) {
    ASSERT_TRUE(LoadOpenBoard());
    // The final false leaves earlier highlights alone, so the two types stay lit side by side and
    // both tiles are remembered.
    board->TileHighlighter().HighlightTiles({{1, 1}}, virel::TileHighlightHelper::eHighlightType::SELECTION, false);
    board->TileHighlighter().HighlightTiles({{2, 2}}, virel::TileHighlightHelper::eHighlightType::ALLY_SELECTED, false);
    EXPECT_TRUE(board->GetTileHandler({1, 1})->IsSelectionShown());
    EXPECT_TRUE(board->GetTileHandler({2, 2})->IsAllySelectionShown());
    EXPECT_EQ(board->GetHighlightedTiles().size(), 2u);
    board->ClearAllTileHighlights();
    EXPECT_FALSE(board->GetTileHandler({1, 1})->IsSelectionShown());
    EXPECT_FALSE(board->GetTileHandler({2, 2})->IsAllySelectionShown());

    board->HighlightOpponentSelectedTiles({{4, 4}});
    board->HighlightSelectedTiles({{5, 5}});
    EXPECT_FALSE(board->GetTileHandler({4, 4})->IsOpponentSelectionShown()) << "these forms clear first";
    EXPECT_TRUE(board->GetTileHandler({5, 5})->IsSelectionShown());
}

TEST_F(Highlighting, ABlockedTileIsLoggedRememberedAndSkippedOnClear) {
    ASSERT_TRUE(LoadLevel({{"BlockedTiles", {{3, 3}}}}));
    board->HighlightSelectedTiles({{3, 3}, {3, 4}});
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "The position asked is somehow null, [3, 3]"));
    const std::vector<TileHandler*>& lit = board->GetHighlightedTiles();
    ASSERT_EQ(lit.size(), 2u);
    // The blocked position keeps its place in the list as a null entry, so code that walks the
    // list has to test for null, as the clear below must.
    EXPECT_EQ(lit[0], nullptr);
    EXPECT_EQ(lit[1], board->GetTileHandler({3, 4}));
    board->ClearAllTileHighlights();
    EXPECT_FALSE(board->GetTileHandler({3, 4})->IsSelectionShown());

    board->TileHighlighter().SetTileEnabled({3, 3}, false);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "No TileHandler at coordinates 3,3"));
}

TEST_F(Highlighting, ADisabledTileIgnoresRequestsButStillClears) {
    ASSERT_TRUE(LoadOpenBoard());
    TileHandler* tile = board->GetTileHandler({6, 1});
    // Lit before the obstacle arrives, because a disabled tile would ignore the request.
    tile->HighlightTileForAbility(true);
    board->RegisterObstacle({6, 1});
    EXPECT_FALSE(tile->enabled());
    tile->HiglightTileForMovement(true);
    EXPECT_FALSE(tile->CurrentlyHighligtedForMovement());
    EXPECT_TRUE(tile->CurrentlyHighlightedForAbility());
    // Clearing has to work on a disabled tile too, or a highlight set earlier would stay on
    // beneath the obstacle.
    tile->ClearHighlight();
    EXPECT_FALSE(tile->CurrentlyHighlightedForAbility());
    board->DeRegisterObstacle({6, 1}, false);
    tile->HiglightTileForMovement(true);
    EXPECT_TRUE(tile->CurrentlyHighligtedForMovement());
}

TEST_F(Highlighting, SelectionBlinkShowsStaysFadesAndHides) {
    ASSERT_TRUE(LoadOpenBoard());
    TileHandler* tile = board->GetTileHandler({2, 5});
    ASSERT_NE(tile->SelectedBlink(), nullptr);
    engine::GameObject* blink = tile->SelectedBlink()->gameObject();
    // Starting from alpha 0 makes the jump to 1 visible, and the uneven colour shows whether the
    // other channels are kept.
    tile->SelectedBlink()->SetColor(engine::Color(0.2f, 0.6f, 1.0f, 0.0f));
    tile->BlinkHighlightedTile();
    EXPECT_TRUE(blink->activeSelf());
    EXPECT_FLOAT_EQ(tile->SelectedBlink()->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(tile->SelectedBlink()->color().g, 0.6f) << "only the alpha changes";
    // Nine frames make 0.18 s, just short of the end of the stay.
    Frames(9, 0.02f);
    EXPECT_FLOAT_EQ(tile->SelectedBlink()->alpha(), 1.0f) << "still within the 0.2 s stay";
    Frames(4, 0.02f);  // 0.26 s: into the fade
    EXPECT_TRUE(blink->activeSelf());
    EXPECT_LT(tile->SelectedBlink()->alpha(), 1.0f);
    EXPECT_GT(tile->SelectedBlink()->alpha(), 0.0f);
    // That makes 25 frames, or 0.50 s, by which time the fade has to be over. A longer stay or
    // fade would need other frame counts here.
    Frames(12, 0.02f);
    EXPECT_FALSE(blink->activeSelf());
}

} // namespace
