// Building the board from a level's data.
#include "game/Core/Managers/BoardManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/ManagerHelpers/PawnMovementCalculationHelper.h"
#include "game/Core/ManagerHelpers/TileHighlightHelper.h"
#include "game/Core/Pathfinding/Pathfinding.h"

namespace virel {

namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

std::string TemplateObjectName(const engine::TemplateAsset& asset) {
    for (const engine::TemplateAsset* link : engine::Templates::BaseChain(asset)) {
        const engine::Json& d = link->description;
        if (auto it = d.find("name"); it != d.end() && it->is_string()) {
            return it->get<std::string>();
        }
    }
    const std::size_t slash = asset.name.find_last_of('/');
    return slash == std::string::npos ? asset.name : asset.name.substr(slash + 1);
}

} // namespace

float BoardManager::TemplateHeight(const std::string& templateName) {
    const engine::TemplateAsset* asset = engine::Templates::Find(templateName);
    if (asset == nullptr) {
        return 0.0f;
    }
    for (const engine::TemplateAsset* link : engine::Templates::BaseChain(*asset)) {
        const engine::Json& d = link->description;
        if (auto it = d.find("position"); it != d.end() && it->is_array() && it->size() == 3 && (*it)[1].is_number()) {
            return (*it)[1].get<float>();
        }
    }
    return 0.0f;
}

namespace {

// A designer reference by name: a child of the board first, else any object of the loaded scenes.
engine::GameObject* FindNamed(engine::Transform* board, const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    if (engine::Transform* child = board->Find(name)) {
        return child->gameObject();
    }
    return engine::GameObject::Find(name);
}

} // namespace

engine::Transform* BoardManager::ObstaclesRoot() {
    if (!_obstaclesRoot) {
        _obstaclesRoot = FindNamed(transform(), _obstaclesRootName);
    }
    if (!_obstaclesRoot) {
        engine::GameObject* root = engine::GameObject::Create("Obstacles", gameObject()->scene());
        root->transform()->SetParent(transform(), false);
        _obstaclesRoot = root;
    }
    return _obstaclesRoot->transform();
}

engine::Transform* BoardManager::BallRoot() {
    if (!_BallRoot) {
        _BallRoot = FindNamed(transform(), _ballRootName);
    }
    if (!_BallRoot) {
        engine::GameObject* root = engine::GameObject::Create("Balls", gameObject()->scene());
        root->transform()->SetParent(transform(), false);
        _BallRoot = root;
    }
    return _BallRoot->transform();
}

void BoardManager::ClearLoadedBoard() {
    for (engine::Ref<engine::GameObject>& tile : _tileObjects) {
        if (tile) {
            engine::Object::Destroy(tile.get());
        }
    }
    _tileObjects.clear();
    for (engine::Ref<StaticBallHandler>& ball : _staticBallList) {
        if (ball) {
            engine::Object::Destroy(ball->gameObject());
        }
    }
    _staticBallList.clear();
    for (engine::Ref<ActivatableTileBase>& tile : _activatableTileBases) {
        if (tile) {
            engine::Object::Destroy(tile->gameObject());
        }
    }
    _activatableTileBases.clear();
    for (auto& column : _dynamicItemMatrix) {
        for (ItemList& items : column) {
            items.clear();
        }
    }
    for (auto& column : _boardMovableMatrix) {
        column.fill(BoardMovableState::Movable);
    }
    _tileHighlighter->Init();
    _pawnMovementCalculator->Init();
    _boardLoaded = false;
    NotifyBoardChanged();
}

bool BoardManager::LoadBoard(LevelData* levelData) {
    if (levelData == nullptr) {
        VirelLog::Error("LoadBoard: no level data was given; the board is not loaded");
        return false;
    }
    const std::string levelName = levelData->gameObject() != nullptr ? levelData->gameObject()->name() : "level";

    // Everything is checked before anything is built, so a refused level leaves the board as it was.
    std::vector<std::string> problems = levelData->Validate();
    auto requireTemplate = [&problems](const char* field, const std::string& name) {
        if (name.empty()) {
            problems.push_back(std::string("the board's ") + field + " is not set");
        } else if (!engine::Templates::Exists(name)) {
            problems.push_back(std::string("the board's ") + field + " '" + name + "' does not exist");
        }
    };
    requireTemplate("_emptyTileTemplate", _emptyTileTemplate);
    if (!levelData->BallTiles.empty()) {
        requireTemplate("_staticBallTemplate", _staticBallTemplate);
    }
    if (!_dynamicBallInstance) {
        requireTemplate("_dynamicBallTemplate", _dynamicBallTemplate);
    }
    if (!problems.empty()) {
        for (const std::string& problem : problems) {
            VirelLog::Error("LoadBoard: level '" + levelName + "': " + problem);
        }
        VirelLog::Error("LoadBoard: level '" + levelName + "' was refused; the board is not loaded");
        return false;
    }

    // The physical ball outlives reloads; it is made once, before the board, so a failure here builds nothing.
    if (!_dynamicBallInstance) {
        engine::GameObject* ball =
            engine::Templates::Instantiate(_dynamicBallTemplate, glm::vec3(0.0f), kNoRotation, BallRoot());
        if (ball != nullptr) {
            _dynamicBallInstance = ball->GetComponent<DynamicBallHandler>();
        }
        if (!_dynamicBallInstance) {
            if (ball != nullptr) {
                engine::Object::Destroy(ball);
            }
            VirelLog::Error("LoadBoard: level '" + levelName + "': the template '" + _dynamicBallTemplate +
                            "' gives no DynamicBallHandler; the level was refused");
            return false;
        }
    }

    if (_boardLoaded || !_tileObjects.empty() || !_staticBallList.empty()) {
        ClearLoadedBoard();
    }

    const std::size_t ballCount = levelData->BallTiles.size();
    for (auto& column : _dynamicItemMatrix) {
        for (ItemList& items : column) {
            items.clear();
            items.reserve(ballCount + 1);
        }
    }
    for (auto& column : _boardMovableMatrix) {
        column.fill(BoardMovableState::Movable);
    }
    _staticBallList.clear();
    _staticBallList.reserve(ballCount);

    if (_dynamicBallInstance) {
        _dynamicBallInstance->gameObject()->SetActive(false);
    }

    for (const TilePos& tile : levelData->BallTiles) {
        InitStaticBall(tile);
    }
    if (_staticBallList.size() != ballCount) {
        VirelLog::Error("LoadBoard: level '" + levelName + "': the template '" + _staticBallTemplate +
                        "' gives no StaticBallHandler; the board is not loaded");
        ClearLoadedBoard();
        return false;
    }

    Pathfinding::Data.Reset();
    for (const TilePos& tile : levelData->BlockedTiles) {
        _boardMovableMatrix[tile.x][tile.y] = BoardMovableState::StaticBlocked;
        Pathfinding::Data.SetTileBlocked(tile);
    }

    const engine::TemplateAsset* tileAsset = engine::Templates::Find(_emptyTileTemplate);
    const std::string tileName = tileAsset != nullptr ? TemplateObjectName(*tileAsset) : _emptyTileTemplate;
    engine::Transform* tilesParent = ObstaclesRoot();
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            if (_boardMovableMatrix[x][y] == BoardMovableState::StaticBlocked) {
                continue;
            }
            engine::GameObject* object = tileAsset == nullptr
                                             ? nullptr
                                             : engine::Templates::Instantiate(*tileAsset, glm::vec3(x, 0, y),
                                                                              kNoRotation, tilesParent);
            TileHandler* tile = object != nullptr ? object->GetComponent<TileHandler>() : nullptr;
            if (tile == nullptr) {
                // Nothing half-built stays behind: the whole board goes.
                if (object != nullptr) {
                    engine::Object::Destroy(object);
                }
                VirelLog::Error("LoadBoard: the tile template '" + _emptyTileTemplate +
                                "' gave no object with a TileHandler; the board is not loaded");
                ClearLoadedBoard();
                Pathfinding::Data.Reset();
                return false;
            }
            object->SetName(tileName + "_" + std::to_string(x + 1) + "_" + std::to_string(y + 1));
            tile->SetMapPos(TilePos(x, y));
            _tileObjects.emplace_back(object);
            _tileHighlighter->RegisterMovableTile(tile);
        }
    }

    for (const TilePos& tile : levelData->GuttersSouth) {
        _pawnMovementCalculator->RegisterBlockerGutter(tile, true);
        Pathfinding::Data.RegisterBlockerGutterSouth(tile);
    }
    for (const TilePos& tile : levelData->GuttersWest) {
        _pawnMovementCalculator->RegisterBlockerGutter(tile, false);
        Pathfinding::Data.RegisterBlockerGutterWest(tile);
    }

    _boardLoaded = true;
    NotifyBoardChanged();
    return true;
}

} // namespace virel
