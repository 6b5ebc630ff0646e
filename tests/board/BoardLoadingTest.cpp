// Level data and building the board from it, including refusing broken levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "engine/io/Resources.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardLoading/Biome.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/ManagerHelpers/PawnMovementCalculationHelper.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "tests/support/BoardFixture.h"

namespace {

using engine::Json;
using virel::BoardMovableState;
using virel::CharacterTypes;
using virel::LevelData;
using virel::TilePos;
using virel::WorldPos;

class BoardLoading : public vtest::BoardFixture {
protected:
    std::vector<virel::TileHandler*> Tiles() { return eng().FindObjectsOfType<virel::TileHandler>(true); }
    std::vector<virel::StaticBallHandler*> Balls() { return eng().FindObjectsOfType<virel::StaticBallHandler>(true); }
};

TEST_F(BoardLoading, BuildsNamedTileObjectsEverywhereButOnBlockedTiles) {
    ASSERT_TRUE(LoadLevel({{"BlockedTiles", {{4, 4}}}, {"BallTiles", {{1, 2}, {4, 4}}}}));
    EXPECT_TRUE(board->IsBoardLoaded());
    EXPECT_EQ(board->GetBoardMovableStateForTile({4, 4}), BoardMovableState::StaticBlocked);
    EXPECT_EQ(board->GetTileHandler({4, 4}), nullptr);
    EXPECT_EQ(Tiles().size(), 63u);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            if (x == 4 && y == 4) {
                continue;
            }
            virel::TileHandler* tile = board->GetTileHandler({x, y});
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->gameObject()->name(), "Tile_" + std::to_string(x + 1) + "_" + std::to_string(y + 1));
            EXPECT_EQ(tile->MapPos(), TilePos(x, y));
            EXPECT_EQ(tile->transform()->position(), glm::vec3(x, 0, y));
        }
    }
    EXPECT_NE(board->GetBallOnMapPos({4, 4}), nullptr) << "a ball on a blocked tile keeps its ball";
    EXPECT_EQ(board->BallCount(), 2);
    ASSERT_NE(board->DynamicBallInstance(), nullptr);
    EXPECT_FALSE(board->DynamicBallInstance()->gameObject()->activeSelf()) << "no ball in flight at the start";
    EXPECT_EQ(virel::Pathfinding::Data.BlockedTilesMask, std::uint64_t{1} << 36);
}

TEST_F(BoardLoading, WallsReachBothTheRangeFillAndThePathSearch) {
    ASSERT_TRUE(LoadLevel({{"GuttersSouth", {{2, 5}}}, {"GuttersWest", {{6, 1}}}}));
    EXPECT_FALSE(board->MovementCalculator().CellTravelPossible({2, 4}, {2, 5}));
    EXPECT_FALSE(board->MovementCalculator().CellTravelPossible({5, 1}, {6, 1}));
    EXPECT_EQ(virel::Pathfinding::Data.GuttersSouthMask, std::uint64_t{1} << (5 * 8 + 2));
    EXPECT_EQ(virel::Pathfinding::Data.GuttersWestMask, std::uint64_t{1} << (1 * 8 + 6));
}

struct BrokenLevel {
    const char* name;
    Json fields;
    const char* logged;  // a piece of the error line that names the fault
};

TEST_F(BoardLoading, BrokenLevelsAreRefusedWholeAndBuildNothing) {
    const std::vector<BrokenLevel> cases = {
        {"ball off the board", {{"BallTiles", {{2, 2}, {8, 0}}}}, "BallTiles[1] (8, 0) lies outside the board"},
        {"negative blocked tile", {{"BlockedTiles", {{-1, 3}}}}, "BlockedTiles[0] (-1, 3)"},
        {"wall off the board", {{"GuttersSouth", {{0, 9}}}}, "GuttersSouth[0] (0, 9)"},
        {"west wall off the board", {{"GuttersWest", {{12, 2}}}}, "GuttersWest[0] (12, 2)"},
        {"start tile off the board", {{"PlayerStartTiles", {{0, 0}, {3, -2}}}}, "PlayerStartTiles[1] (3, -2)"},
        {"healing tile spot off the board", {{"StartingHPTile", {3, 8}}}, "StartingHPTile (3, 8)"},
        {"two player pawns on one tile", {{"PlayerStartTiles", {{1, 1}, {1, 1}}}}, "two pawns cannot start on one tile"},
        {"a player and an opponent on one tile",
         {{"PlayerStartTiles", {{1, 1}}}, {"OpponentStartTiles", {{1, 1}}}},
         "OpponentStartTiles[0] (1, 1) is also PlayerStartTiles[0]"},
        {"a pawn on a blocked tile", {{"OpponentStartTiles", {{5, 6}}}, {"BlockedTiles", {{5, 6}}}},
         "OpponentStartTiles[0] (5, 6) is a blocked tile"},
        {"unknown character number", {{"OpponentTeams", {{{"Team", {9, 999}}}}}}, "unknown character type 999"},
        {"unknown character name", {{"TestPlayers", {"Virel", "Nobody"}}}, "field 'TestPlayers' cannot be read"},
        {"unknown reset condition", {{"levelResetCondition", 7}}, "levelResetCondition 7"},
        {"tile with one coordinate", {{"BallTiles", {{1}}}}, "is not a tile"},
        {"tile with fractions", {{"BlockedTiles", {{1.5, 2}}}}, "is not a tile"},
        {"list that is no list", {{"BallTiles", "everywhere"}}, "is not a list of tiles"},
        {"flag of the wrong type", {{"SkipLoadoutPhase", "yes"}}, "have the wrong type"},
        {"audio cells of size zero", {{"_audioTileDivision", 0}}, "_audioTileDivision 0"},
        {"missing level file", {{"_levelAsset", "NoSuchLevel"}}, "NoSuchLevel"},
        {"audio cells from a huge float", {{"_audioTileDivision", 1e20}}, "field '_audioTileDivision' cannot be used"},
        {"audio cells from a fraction", {{"_audioTileDivision", 2.75}}, "field '_audioTileDivision' cannot be used"},
        {"audio cells from true", {{"_audioTileDivision", true}}, "field '_audioTileDivision' cannot be used"},
        {"character number beyond 32 bits", {{"OpponentTeams", {{{"Team", {4294967305ULL}}}}}},
         "field 'OpponentTeams' cannot be read"},
        {"character number as a fraction", {{"TestPlayers", {0.5}}}, "field 'TestPlayers' cannot be read"},
        {"reset condition beyond 32 bits", {{"levelResetCondition", 4294967297ULL}},
         "field 'levelResetCondition' cannot be read"},
        {"tile coordinate beyond 32 bits", {{"BallTiles", {{4294967298ULL, 0}}}}, "is not a tile"},
    };
    for (const BrokenLevel& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        virel::Pathfinding::Data.SetTileBlocked({7, 7});  // stands for the masks of whatever came before
        EXPECT_FALSE(LoadLevel(c.fields));
        EXPECT_TRUE(vtest::AnyContains(_log.errors(), c.logged)) << "errors: " << ::testing::PrintToString(_log.errors());
        EXPECT_TRUE(vtest::AnyContains(_log.errors(), "was refused"));
        EXPECT_FALSE(board->IsBoardLoaded());
        EXPECT_TRUE(Tiles().empty());
        EXPECT_TRUE(Balls().empty());
        EXPECT_EQ(board->BallCount(), 0);
        EXPECT_EQ(virel::Pathfinding::Data.BlockedTilesMask, std::uint64_t{1} << 63) << "masks untouched";
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                EXPECT_EQ(board->GetBoardMovableStateForTile({x, y}), BoardMovableState::Movable);
            }
        }
    }
}

TEST_F(BoardLoading, ARefusedLevelLeavesTheBoardThatWasLoadedBefore) {
    ASSERT_TRUE(LoadLevel({{"BlockedTiles", {{2, 2}}}, {"BallTiles", {{5, 5}}}}));
    EXPECT_FALSE(LoadLevel({{"BlockedTiles", {{2, 2}, {9, 9}}}}));
    Frames(1);
    EXPECT_TRUE(board->IsBoardLoaded());
    EXPECT_EQ(Tiles().size(), 63u);
    EXPECT_EQ(board->GetBoardMovableStateForTile({2, 2}), BoardMovableState::StaticBlocked);
    EXPECT_NE(board->GetBallOnMapPos({5, 5}), nullptr);
}

TEST_F(BoardLoading, ATileTemplateWithoutTileHandlerUndoesEverythingBuiltSoFar) {
    engine::Templates::Register("board/Tile", Json{{"name", "Tile"}});
    virel::Pathfinding::Data.Reset();
    EXPECT_FALSE(LoadLevel({{"BallTiles", {{1, 1}}}, {"BlockedTiles", {{3, 3}}}}));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "gave no object with a TileHandler"));
    Frames(1);
    EXPECT_FALSE(board->IsBoardLoaded());
    EXPECT_TRUE(Tiles().empty());
    EXPECT_TRUE(Balls().empty());
    EXPECT_EQ(board->BallCount(), 0);
    EXPECT_EQ(board->GetBoardMovableStateForTile({3, 3}), BoardMovableState::Movable);
    EXPECT_EQ(virel::Pathfinding::Data.BlockedTilesMask, 0u);
}

TEST_F(BoardLoading, TileTemplatesThatNameEachOtherAreRefusedInsteadOfHanging) {
    engine::Templates::Register("board/Tile", Json{{"template", "board/TileBase"}}, "templates/board/Tile.json");
    engine::Templates::Register("board/TileBase", Json{{"template", "board/Tile"}}, "templates/board/TileBase.json");
    EXPECT_FALSE(LoadLevel({{"BallTiles", {{1, 1}}}}));
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "templates/board/TileBase.json: the template chain"))
        << ::testing::PrintToString(_log.errors());
    EXPECT_TRUE(vtest::AnyContains(_log.errors(), "is a cycle"));
    EXPECT_FALSE(board->IsBoardLoaded());
    EXPECT_TRUE(Tiles().empty());
}

TEST_F(BoardLoading, LoadingAgainReplacesTheEarlierBoard) {
    ASSERT_TRUE(LoadLevel({{"BallTiles", {{1, 1}}}}));
    ASSERT_TRUE(LoadLevel({{"BallTiles", {{2, 2}, {3, 3}}}, {"BlockedTiles", {{0, 0}}}}));
    Frames(1);
    EXPECT_EQ(Tiles().size(), 63u);
    EXPECT_EQ(Balls().size(), 2u);
    EXPECT_EQ(board->GetBallOnMapPos({1, 1}), nullptr);
    EXPECT_EQ(eng().FindObjectsOfType<virel::DynamicBallHandler>(true).size(), 1u) << "one physical ball per match";
}

TEST_F(BoardLoading, OlderOpponentFormBecomesOneTeamAndDistinctStartTiles) {
    LevelData* level = MakeLevel({{"OpponentStartTiles", {{6, 6}}},
                                  {"Opponents",
                                   {{{"Type", "KidForest"}, {"MapPos", {5, 7}}},
                                    {{"Type", "KidForestSprinter"}, {"MapPos", {5, 7}}},
                                    {{"Type", 8}, {"MapPos", {6, 6}}}}}});
    ASSERT_EQ(level->OpponentTeams.size(), 1u);
    EXPECT_EQ(level->OpponentTeams[0].Team,
              (std::vector<CharacterTypes>{CharacterTypes::KidForest, CharacterTypes::KidForestSprinter,
                                           CharacterTypes::BigShotForest}));
    EXPECT_EQ(level->OpponentStartTiles, (std::vector<TilePos>{{6, 6}, {5, 7}}));
    EXPECT_TRUE(level->Opponents.empty());
    EXPECT_NE(level->ObstaclesRoot.get(), nullptr);
    EXPECT_EQ(level->ObstaclesRoot->name(), "Obstacles");
}

TEST_F(BoardLoading, AudioCellsUseTheDivisionAndTheFirstHolderWins) {
    LevelData* level = MakeLevel(
        {{"_audioTileDivision", 2},
         {"_defaultAudioSwitch", {{"group", "Footsteps"}, {"value", "Grass"}}},
         {"_audioOverrides",
          {{{"AudioOverride", {{"group", "Footsteps"}, {"value", "Wood"}}}, {"MapPositions", {{1, 1}}}},
           {{"AudioOverride", {{"group", "Footsteps"}, {"value", "Stone"}}}, {"MapPositions", {{1, 1}, {0, 0}}}}}}});
    EXPECT_EQ(level->GetModifiedPosFromWorldPos(WorldPos(0.3f, 0, 0.3f)), TilePos(1, 1));
    EXPECT_EQ(level->GetModifiedPosFromWorldPos(WorldPos(-0.3f, 0, -0.3f)), TilePos(0, 0));
    engine::AudioSwitch found;
    level->GetAudioOverrideForPosition(WorldPos(0.3f, 0, 0.3f), found);
    EXPECT_EQ(found.value, "Wood");
    level->GetAudioOverrideForPosition(WorldPos(-0.3f, 0, -0.3f), found);
    EXPECT_EQ(found.value, "Stone");
    level->GetAudioOverrideForPosition(WorldPos(3.0f, 0, 3.0f), found);
    EXPECT_EQ(found.value, "Grass");

    LevelData* plain = MakeLevel({{"_defaultAudioSwitch", {{"group", "Footsteps"}, {"value", "Grass"}}}});
    EXPECT_EQ(plain->GetModifiedPosFromWorldPos(WorldPos(2.4f, 0, 5.6f)), TilePos(2, 6)) << "the tile under the point";
}

TEST_F(BoardLoading, ALevelFileGivesTheFieldsAndInlineFieldsOverrideThem) {
    LevelData* level = MakeLevel({{"_levelAsset", "OpenField"}, {"SkipLoadoutPhase", true}});
    const std::optional<Json> file = engine::Resources::LoadJson("levels/OpenField");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(level->PlayerStartTiles.size(), (*file)["PlayerStartTiles"].size());
    EXPECT_TRUE(level->SkipLoadoutPhase);
    EXPECT_TRUE(level->Validate().empty());
}

TEST_F(BoardLoading, ACopiedLevelCarriesEveryField) {
    LevelData* level = MakeLevel({{"_levelAsset", "WalledCorridors"},
                                  {"TestPlayers", {"Virel", "Lu"}},
                                  {"levelResetCondition", "OnPlayerTurnEnd"},
                                  {"_altNightmareTeam", {{{"Team", {"BigShotStreet"}}}}},
                                  {"UseAltTeamForNightmareMatch", true},
                                  {"_startingCameraAngle", 45.0}});
    engine::GameObject* copyObject = engine::Templates::Instantiate(level->gameObject());
    ASSERT_NE(copyObject, nullptr);
    LevelData* copy = copyObject->GetComponent<LevelData>();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->Validate().empty()) << ::testing::PrintToString(copy->Validate());
    EXPECT_EQ(copy->PlayerStartTiles, level->PlayerStartTiles);
    EXPECT_EQ(copy->OpponentStartTiles, level->OpponentStartTiles);
    EXPECT_EQ(copy->BallTiles, level->BallTiles);
    EXPECT_EQ(copy->GuttersSouth, level->GuttersSouth);
    EXPECT_EQ(copy->GuttersWest, level->GuttersWest);
    ASSERT_EQ(copy->OpponentTeams.size(), level->OpponentTeams.size());
    EXPECT_EQ(copy->OpponentTeams.back().Team, level->OpponentTeams.back().Team);
    EXPECT_EQ(copy->TestPlayers, (std::vector<CharacterTypes>{CharacterTypes::Virel, CharacterTypes::Lu}));
    EXPECT_EQ(copy->LevelResetCondition(), virel::LevelResetConditions::OnPlayerTurnEnd);
    ASSERT_EQ(copy->GetAltNightmareTeam().size(), 1u);
    EXPECT_EQ(copy->GetAltNightmareTeam()[0].Team, (std::vector<CharacterTypes>{CharacterTypes::BigShotStreet}));
    EXPECT_TRUE(copy->UseAltTeamForNightmareMatch);
    EXPECT_FLOAT_EQ(copy->StartingCameraAngle(), 45.0f);
    engine::AudioSwitch original;
    engine::AudioSwitch copied;
    level->GetAudioOverrideForPosition(WorldPos(3, 0, 3), original);
    copy->GetAudioOverrideForPosition(WorldPos(3, 0, 3), copied);
    EXPECT_EQ(copied, original);
    EXPECT_EQ(copied.value, "Wood");
}

TEST_F(BoardLoading, TheLastBiomeCreatedIsCurrentUntilItGoes) {
    EXPECT_FALSE(virel::Biome::Exists());
    auto* forest = engine::GameObject::Create("Forest")->AddComponent<virel::Biome>();
    forest->Type = virel::BiomeType::Forest;
    auto* street = engine::GameObject::Create("Street")->AddComponent<virel::Biome>();
    EXPECT_EQ(virel::Biome::Current(), street);
    engine::Object::DestroyImmediate(forest->gameObject());
    EXPECT_EQ(virel::Biome::Current(), street) << "an older biome leaves the current one alone";
    engine::Object::DestroyImmediate(street->gameObject());
    EXPECT_FALSE(virel::Biome::Exists());
    EXPECT_EQ(virel::ToString(virel::BiomeType::BeerGarden), "BeerGarden");
}

// Every shipped map loads, and every start tile and ball can be walked to from every start tile.
TEST_F(BoardLoading, ShippedLevelsLoadAndAreConnected) {
    const auto levels = engine::Resources::LoadAllJson("levels");
    ASSERT_GE(levels.size(), 4u);
    for (const auto& [name, fields] : levels) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        LevelData* level = MakeLevel(Json{{"_levelAsset", name}}, name);
        EXPECT_TRUE(level->Validate().empty()) << ::testing::PrintToString(level->Validate());
        ASSERT_TRUE(board->LoadBoard(level));
        EXPECT_TRUE(_log.errors().empty()) << ::testing::PrintToString(_log.errors());
        // Tutorial boards hold one or two pawns a side; a team larger than its start tiles is refused by validation.
        EXPECT_GE(level->PlayerStartTiles.size(), 1u);
        EXPECT_GE(level->OpponentStartTiles.size(), 1u);
        EXPECT_FALSE(level->OpponentTeams.empty());
        EXPECT_FALSE(level->BallTiles.empty());
        std::vector<TilePos> destinations = level->OpponentStartTiles;
        destinations.insert(destinations.end(), level->PlayerStartTiles.begin(), level->PlayerStartTiles.end());
        destinations.insert(destinations.end(), level->BallTiles.begin(), level->BallTiles.end());
        for (const TilePos& from : level->PlayerStartTiles) {
            for (const TilePos& to : destinations) {
                std::vector<TilePos> path;
                EXPECT_TRUE(from == to || virel::Pathfinding::TryCalculatePathNoPawnBlocking(virel::Pathfinding::Data,
                                                                                            from, to, path))
                    << from.x << "," << from.y << " -> " << to.x << "," << to.y;
            }
        }
        for (const TilePos& ball : level->BallTiles) {
            EXPECT_NE(board->GetBoardMovableStateForTile(ball), BoardMovableState::StaticBlocked) << "balls lie in reach";
        }
    }
}

} // namespace
