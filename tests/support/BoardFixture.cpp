#include "tests/support/BoardFixture.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"

namespace vtest {

void BoardFixture::SetUp() {
    EngineTest::SetUp();
    virel::Pathfinding::Data.Reset();
    engine::GameObject* object = engine::Templates::Instantiate("board/Board", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    ASSERT_NE(object, nullptr) << "the shipped board template";
    board = object->GetComponent<virel::BoardManager>();
    ASSERT_NE(board, nullptr);
}

void BoardFixture::TearDown() {
    board = nullptr;
    EngineTest::TearDown();
    virel::Pathfinding::Data.Reset();
}

void BoardFixture::RebuildBoard(const engine::Json& fieldOverrides) {
    const engine::TemplateAsset* shipped = engine::Templates::Find("board/Board");
    ASSERT_NE(shipped, nullptr);
    engine::Json description = shipped->description;
    for (engine::Json& component : description["components"]) {
        if (component["type"] == "BoardManager") {
            component["fields"].update(fieldOverrides);
        }
    }
    engine::Templates::Register("test/RebuiltBoard", description);
    engine::Object::DestroyImmediate(board->gameObject());
    engine::GameObject* object =
        engine::Templates::Instantiate("test/RebuiltBoard", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    ASSERT_NE(object, nullptr);
    board = object->GetComponent<virel::BoardManager>();
    ASSERT_NE(board, nullptr);
}

virel::LevelData* BoardFixture::MakeLevel(const engine::Json& fields, const std::string& name) {
    virel::LevelData* level = nullptr;
    {
        engine::Engine::BuildScope scope(eng());
        engine::GameObject* object = engine::GameObject::Create(name);
        level = object->AddComponent<virel::LevelData>();
        engine::Archive reader = engine::Archive::Reader(fields, "test level");
        level->Serialize(reader);
    }
    return level;
}

bool BoardFixture::LoadLevel(const engine::Json& fields) { return board->LoadBoard(MakeLevel(fields)); }

virel::PawnHandler* BoardFixture::SpawnPawn(virel::TilePos tile, virel::Team team, int movementRange, int hp,
                                            bool runPickUpBall) {
    engine::GameObject* object = engine::GameObject::Create("Pawn");
    object->transform()->SetPosition(glm::vec3(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y)));
    auto* pawn = object->AddComponent<virel::PawnHandler>();
    pawn->PawnTeam = team;
    pawn->MovementRange = movementRange;
    pawn->SetMapPos(tile);
    pawn->SetNewHP(hp, hp);
    board->RegisterPawn(pawn, runPickUpBall);
    return pawn;
}

std::string BoardFixture::Describe(const std::vector<virel::TilePos>& tiles) {
    std::string text;
    for (const virel::TilePos& tile : tiles) {
        text += (text.empty() ? "" : " ") + std::to_string(tile.x) + "," + std::to_string(tile.y);
    }
    return text.empty() ? "(none)" : text;
}

bool BoardFixture::SameTiles(std::vector<virel::TilePos> a, std::vector<virel::TilePos> b) {
    auto less = [](const virel::TilePos& p, const virel::TilePos& q) { return p.x != q.x ? p.x < q.x : p.y < q.y; };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    return a == b;
}

} // namespace vtest
