#pragma once
// A headless engine with a loaded board: the shipped board templates, a level
// built from JSON fields, and pawns placed and registered on tiles.
#include <string>
#include <vector>

#include "engine/io/Json.h"
#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "tests/support/TestSupport.h"

namespace virel {
class BoardManager;
class LevelData;
class PawnHandler;
} // namespace virel

namespace vtest {

class BoardFixture : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the board by one made from the shipped template with some designer fields changed.
    void RebuildBoard(const engine::Json& fieldOverrides);

    // A LevelData object whose designer fields are read from `fields`, created (woken) afterwards.
    virel::LevelData* MakeLevel(const engine::Json& fields, const std::string& name = "Level");
    // MakeLevel, then the board loads it.
    bool LoadLevel(const engine::Json& fields);
    // An open board without balls.
    bool LoadOpenBoard() { return LoadLevel(engine::Json::object()); }

    // A pawn on the tile (world position at the tile), registered on the board.
    virel::PawnHandler* SpawnPawn(virel::TilePos tile, virel::Team team, int movementRange = 3, int hp = 3,
                                  bool runPickUpBall = false);

    // "x,y" of every tile in order, for readable failures.
    static std::string Describe(const std::vector<virel::TilePos>& tiles);
    // The same tiles, in any order.
    static bool SameTiles(std::vector<virel::TilePos> a, std::vector<virel::TilePos> b);

    virel::BoardManager* board = nullptr;
};

} // namespace vtest
