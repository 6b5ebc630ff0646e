// Acting tiles, obstacles placed in play, the knocked-out marker and the damage trap.
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"
#include "game/Core/BoardItems/DamageTrap.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "tests/support/BoardFixture.h"

namespace {

using engine::Json;
using virel::ActivatableTileBase;
using virel::BoardMovableState;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;

// Places tile items through the board manager and reads back what the board stored: tile look-ups,
// movable states, the pathfinding bit mask, world positions and logged errors. Acting tiles come
// from a template that names the empty component declared here, so the behaviour under test is
// that of ActivatableTileBase alone. Each test loads its own level before it adds anything. Where
// a removed item's object is counted, a frame runs first so that its destruction can take effect.
class PlainActingTile : public ActivatableTileBase {};
// The template in SetUp refers to the component by the string "PlainActingTile", so the class must
// be registered before that template is instantiated.
ENGINE_REGISTER_COMPONENT(PlainActingTile);

class MapItems : public vtest::BoardFixture {
protected:
    void SetUp() override {
        BoardFixture::SetUp();
        // The template supplies only a height. A tile placed on (2, 3) must therefore end at (2,
        // 0.05, 3): x and z from the tile, y from the template.
        engine::Templates::Register("test/ActingTile",
                                    Json{{"name", "ActingTile"}, {"position", {0, 0.05, 0}},
                                         {"components", {{{"type", "PlainActingTile"}}}}});
    }
};

TEST_F(MapItems, OneActingTilePerTileAtTheTemplatesHeight) {
    ASSERT_TRUE(LoadOpenBoard());
    ActivatableTileBase* first = board->AddActivatableTileToBoard("test/ActingTile", {2, 3});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->MapPos(), TilePos(2, 3));
    EXPECT_EQ(first->transform()->position(), glm::vec3(2, 0.05f, 3));
    EXPECT_EQ(board->AddActivatableTileToBoard("test/ActingTile", {2, 3}), nullptr);
    EXPECT_EQ(board->AddDamageTrapToBoard({2, 3}), nullptr) << "whatever the kind";
    ActivatableTileBase* found = nullptr;
    ASSERT_TRUE(board->TryGetActivatableTile({2, 3}, found));
    EXPECT_EQ(found, first);

    // Both look-ups below run before any frame does, so the board has to forget the tile at once;
    // only the object gets a frame to disappear.
    board->RemoveActivatableTileFromBoard(first, 0.0f);
    EXPECT_FALSE(board->TryGetActivatableTile({2, 3}, found));
    EXPECT_TRUE(board->GetDynamicItemsOnPos({2, 3}).empty());
    Frames(1);
    EXPECT_EQ(eng().FindObjectsOfType<PlainActingTile>(true).size(), 0u);
}

TEST_F(MapItems, TheFirstTurnHealingSpotMayLandOnAPawnButNotOnABlockedTile) {
    // The healing template is a field of the board, so the board is rebuilt with it first and the
    // level is loaded into the new board.
    RebuildBoard({{"_healingTileTemplate", "test/ActingTile"}});
    ASSERT_TRUE(LoadLevel({{"BlockedTiles", {{5, 5}}}}));
    SpawnPawn({3, 4}, Team::Team1);
    ActivatableTileBase* onPawn = board->AddHPTileToNearestEmptyTile({3, 4});
    ASSERT_NE(onPawn, nullptr);
    EXPECT_EQ(onPawn->MapPos(), TilePos(3, 4));
    // Four neighbours of the blocked (5, 5) lie one step away. The scan runs through x first and y
    // within it, so (4, 5) comes before (5, 4), (5, 6) and (6, 5).
    ActivatableTileBase* moved = board->AddHPTileToNearestEmptyTile({5, 5});
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->MapPos(), TilePos(4, 5)) << "nearest unblocked, first in scan order";
}

TEST_F(MapItems, ObstaclesBlockTheTileAndComplainWhenMisused) {
    ASSERT_TRUE(LoadOpenBoard());
    board->RegisterObstacle({3, 4});
    EXPECT_EQ(board->GetBoardMovableStateForTile({3, 4}), BoardMovableState::StaticBlocked);
    // A tile's bit is y * 8 + x, so (3, 4) is bit 35. The movable state and this mask have to
    // change together, because path searches read the mask.
    EXPECT_NE(virel::Pathfinding::Data.BlockedTilesMask & (std::uint64_t{1} << (4 * 8 + 3)), 0u);
    board->RegisterObstacle({3, 4});
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "Tile already contains an obstacle (3, 4)"));

    board->DeRegisterObstacle({5, 5}, false);
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "No apparent obstacle on tile (5, 5) to be de-registered"));

    // The log already holds errors from the misuse above, so only an unchanged count can show that
    // the forced call added none.
    const std::size_t before = _log.errors().size();
    board->DeRegisterObstacle({6, 6}, true);
    EXPECT_EQ(_log.errors().size(), before) << "a forced clean-up does not complain";
    EXPECT_EQ(board->GetBoardMovableStateForTile({6, 6}), BoardMovableState::Movable);

    // A caged pawn: the obstacle over it, then gone, leaves the pawn's tile occupied again.
    SpawnPawn({1, 1}, Team::Team2);
    board->RegisterObstacle({1, 1});
    EXPECT_EQ(board->GetBoardMovableStateForTile({1, 1}), BoardMovableState::StaticBlocked);
    board->DeRegisterObstacle({1, 1}, false);
    EXPECT_EQ(board->GetBoardMovableStateForTile({1, 1}), BoardMovableState::DynamicBlocked);
    // Bit 1 * 8 + 1 = 9 has to be clear although a pawn stands there: the mask holds static
    // blocks, while a pawn only makes the tile DynamicBlocked.
    EXPECT_EQ(virel::Pathfinding::Data.BlockedTilesMask & (std::uint64_t{1} << (1 * 8 + 1)), 0u);
}

TEST_F(MapItems, TheMarkerPushesRestingBallsToTheNearestAllowedTileLastFirst) {
    // With three neighbours of (4, 4) blocked, (4, 3) is the only tile one step away, so both
    // balls must end there and their order in its list becomes visible.
    ASSERT_TRUE(LoadLevel({{"BallTiles", {{4, 4}, {4, 4}}}, {"BlockedTiles", {{4, 5}, {3, 4}, {5, 4}}}}));
    PawnHandler* pawn = SpawnPawn({4, 3}, Team::Team1);
    // The list is taken before the marker arrives, since the balls' original order is what the
    // last checks compare against.
    const std::vector<virel::StaticBallHandler*> balls = board->GetActiveStaticBalls().ToList();
    ASSERT_EQ(balls.size(), 2u);
    board->AddKoedVirelToBoard({4, 4}, false);
    EXPECT_EQ(board->GetBoardMovableStateForTile({4, 4}), BoardMovableState::KoedVirel);
    EXPECT_EQ(board->KoedVirelMapPos(), TilePos(4, 4));
    ASSERT_NE(board->GetKoedVirelInstance(), nullptr);
    EXPECT_EQ(board->GetKoedVirelInstance()->transform()->position(), glm::vec3(4, 0, 4));
    EXPECT_EQ(board->GetBallOnMapPos({4, 4}), nullptr);
    // Resting balls do not block, and a pawn's tile counts as unblocked: both land on (4, 3).
    const auto& items = board->GetDynamicItemsOnPos({4, 3});
    ASSERT_EQ(items.size(), 3u);
    // The pawn was on the tile first and keeps index 0. Both balls still being listed also shows
    // that it picked neither of them up.
    EXPECT_EQ(items[0].get(), pawn);
    EXPECT_EQ(items[1].get(), balls[1]) << "the last ball of the list moves first";
    EXPECT_EQ(items[2].get(), balls[0]);
}

TEST_F(MapItems, BallsLeavingTheMarkerKeepTheirOffsetsAndMayPartWays) {
    ASSERT_TRUE(LoadLevel({{"BallTiles", {{4, 4}, {4, 4}}}}));
    // The two balls rest at z 4.15 and 3.85. From 4.15 the tile (4, 5) is 0.85 away and (4, 3) is
    // 1.15; for the other ball it is the reverse. The search must start from the ball's real
    // position, not from the tile centre.
    board->AddKoedVirelToBoard({4, 4}, false);
    // The two-ball offsets put one ball nearer (4, 5) and the other nearer (4, 3).
    EXPECT_TRUE(SameTiles(board->GetTilesWithStaticBalls().ToList(), {{4, 5}, {4, 3}}));
}

TEST_F(MapItems, TheDamageTrapHurtsOnlyOpposingPawnsAndGoes) {
    ASSERT_TRUE(LoadOpenBoard());
    virel::DamageTrap* trap = board->AddDamageTrapToBoard({5, 5});
    ASSERT_NE(trap, nullptr);
    PawnHandler* player = SpawnPawn({5, 5}, Team::Team1, 3, 3);
    // The event is raised by hand because no pawn walks in this test. A Team1 pawn loses no HP and
    // does not use the trap up.
    board->OnPawnMoved(player, false);
    EXPECT_EQ(player->HP(), 3);
    ActivatableTileBase* found = nullptr;
    EXPECT_TRUE(board->TryGetActivatableTile({5, 5}, found));

    board->RemovePawnFromBoard(player);
    PawnHandler* opponent = SpawnPawn({5, 5}, Team::Team2, 3, 3);
    int damage = 0;
    // The amount is summed rather than flagged, so a second hit would show as 2.
    opponent->OnDamageTaken.Add([&](int amount) { damage += amount; });
    board->OnPawnMoved(opponent, true);
    EXPECT_EQ(opponent->HP(), 2);
    EXPECT_EQ(damage, 1);
    EXPECT_FALSE(board->TryGetActivatableTile({5, 5}, found));
    board->OnPawnMoved(opponent, false);
    EXPECT_EQ(opponent->HP(), 2) << "the trap is gone";
    // The tile look-up was already empty before this frame; the object count and the listener
    // count are read after it, once the trap has been destroyed.
    Frames(1);
    EXPECT_EQ(eng().FindObjectsOfType<virel::DamageTrap>(true).size(), 0u);
    EXPECT_EQ(board->OnPawnMoved.ListenerCount(), 0u) << "the destroyed trap unsubscribed";
}

TEST_F(MapItems, ASecondInitDoesNotSubscribeTwice) {
    ASSERT_TRUE(LoadOpenBoard());
    virel::DamageTrap* trap = board->AddDamageTrapToBoard({2, 2});
    ASSERT_NE(trap, nullptr);
    // Adding the trap to the board has already initialised it, so this is the second call. Two
    // subscriptions would make one arrival hurt twice.
    trap->Init({2, 2});
    EXPECT_EQ(board->OnPawnMoved.ListenerCount(), 1u);
}

} // namespace
