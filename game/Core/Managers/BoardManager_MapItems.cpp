// Acting tiles, obstacles placed in play and the knocked-out heroine's marker.
#include "game/Core/Managers/BoardManager.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"
#include "game/Core/BoardItems/ChristmasPresentTile.h"
#include "game/Core/BoardItems/DamageTrap.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/ManagerHelpers/TileHighlightHelper.h"
#include "game/Core/Pathfinding/Pathfinding.h"

namespace virel {

namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

} // namespace

ActivatableTileBase* BoardManager::AddActivatableTileToBoard(const std::string& tileTemplate, TilePos mapPos) {
    if (!OnBoard(mapPos)) {
        VirelLog::Error("AddActivatableTileToBoard: " + ToText(mapPos) + " is not a board tile");
        return nullptr;
    }
    for (const engine::Ref<MapItemBase>& item : _dynamicItemMatrix[mapPos.x][mapPos.y]) {
        if (dynamic_cast<ActivatableTileBase*>(item.get()) != nullptr) {
            return nullptr;
        }
    }
    const float height = TemplateHeight(tileTemplate);
    engine::GameObject* object = engine::Templates::Instantiate(
        tileTemplate, glm::vec3(static_cast<float>(mapPos.x), height, static_cast<float>(mapPos.y)), kNoRotation);
    if (object == nullptr) {
        return nullptr;
    }
    auto* tile = object->GetComponent<ActivatableTileBase>();
    if (tile == nullptr) {
        VirelLog::Error("AddActivatableTileToBoard: the template '" + tileTemplate + "' carries no acting tile");
        engine::Object::Destroy(object);
        return nullptr;
    }
    tile->Init(mapPos);
    _dynamicItemMatrix[mapPos.x][mapPos.y].emplace_back(tile);
    _activatableTileBases.emplace_back(tile);
    NotifyBoardChanged();
    return tile;
}

ActivatableTileBase* BoardManager::AddAbilityPickupTileToBoard(TilePos mapPos) {
    return AddActivatableTileToBoard(_abilityPickupTemplate, mapPos);
}

ActivatableTileBase* BoardManager::AddHealingTileToBoard(TilePos mapPos) {
    return AddActivatableTileToBoard(_healingTileTemplate, mapPos);
}

DamageTrap* BoardManager::AddDamageTrapToBoard(TilePos mapPos) {
    ActivatableTileBase* tile = AddActivatableTileToBoard(_damageTrapTemplate, mapPos);
    auto* trap = dynamic_cast<DamageTrap*>(tile);
    if (tile != nullptr && trap == nullptr) {
        VirelLog::Error("AddDamageTrapToBoard: the template '" + _damageTrapTemplate + "' is not a damage trap");
        RemoveActivatableTileFromBoard(tile, 0.0f);
    }
    return trap;
}

ActivatableTileBase* BoardManager::AddSlowTrapToBoard(TilePos mapPos) {
    return AddActivatableTileToBoard(_slowTileTemplate, mapPos);
}

ActivatableTileBase* BoardManager::AddChristmasPresentToTile(TilePos mapPos) {
    return AddActivatableTileToBoard(_christmasPresentTemplate, mapPos);
}

ActivatableTileBase* BoardManager::AddHPTileToNearestEmptyTile(TilePos target) {
    const TilePos tile = GetClosestUnblockedTile(
        WorldPos(static_cast<float>(target.x), 0.0f, static_cast<float>(target.y)), false);
    return AddHealingTileToBoard(tile);
}

void BoardManager::RemoveActivatableTileFromBoard(ActivatableTileBase* tile, float waitToDestroy) {
    if (tile == nullptr) {
        return;
    }
    RemoveItemFromTile(tile->MapPos(), tile);
    std::erase_if(_activatableTileBases, [tile](const engine::Ref<ActivatableTileBase>& entry) {
        return entry.RawUnchecked() == tile || !entry;
    });
    engine::Object::Destroy(tile->gameObject(), waitToDestroy);
}

bool BoardManager::TryGetActivatableTile(TilePos mapPos, ActivatableTileBase*& activatableTile) const {
    for (const engine::Ref<ActivatableTileBase>& tile : _activatableTileBases) {
        if (tile && tile->MapPos() == mapPos) {
            activatableTile = tile.get();
            return true;
        }
    }
    activatableTile = nullptr;
    return false;
}

bool BoardManager::TryGetListOfAllPresents(std::vector<TilePos>& presents) const {
    presents.clear();
    for (const engine::Ref<ActivatableTileBase>& tile : _activatableTileBases) {
        if (tile && dynamic_cast<const ChristmasPresentTile*>(tile.get()) != nullptr) {
            presents.push_back(tile->MapPos());
        }
    }
    return !presents.empty();
}

bool BoardManager::DoesTileHavePresent(TilePos tile) const {
    ActivatableTileBase* activatable = nullptr;
    return TryGetActivatableTile(tile, activatable) && dynamic_cast<ChristmasPresentTile*>(activatable) != nullptr;
}

void BoardManager::RegisterObstacle(TilePos mapPos) {
    if (!OnBoard(mapPos)) {
        VirelLog::Error("RegisterObstacle: " + ToText(mapPos) + " is not a board tile");
        return;
    }
    if (_boardMovableMatrix[mapPos.x][mapPos.y] == BoardMovableState::StaticBlocked) {
        VirelLog::Error("Tile already contains an obstacle " + ToText(mapPos));
        return;
    }
    SetTileState(mapPos, BoardMovableState::StaticBlocked);
    _tileHighlighter->SetTileEnabled(mapPos, false);
    Pathfinding::Data.SetTileBlocked(mapPos);
}

void BoardManager::DeRegisterObstacle(TilePos mapPos, bool forceCleanUp) {
    if (!OnBoard(mapPos)) {
        VirelLog::Error("DeRegisterObstacle: " + ToText(mapPos) + " is not a board tile");
        return;
    }
    if (!forceCleanUp && _boardMovableMatrix[mapPos.x][mapPos.y] != BoardMovableState::StaticBlocked) {
        VirelLog::Error("No apparent obstacle on tile " + ToText(mapPos) + " to be de-registered");
        return;
    }
    SetTileState(mapPos, GetPawnOnMapPos(mapPos) != nullptr ? BoardMovableState::DynamicBlocked
                                                            : BoardMovableState::Movable);
    _tileHighlighter->SetTileEnabled(mapPos, true);
    Pathfinding::Data.SetTileUnblocked(mapPos);
}

void BoardManager::AddKoedVirelToBoard(TilePos mapPos, bool fromSaveData) {
    if (!OnBoard(mapPos)) {
        VirelLog::Error("AddKoedVirelToBoard: " + ToText(mapPos) + " is not a board tile");
        return;
    }
    SetTileState(mapPos, BoardMovableState::KoedVirel);
    if (!_KOedVirel.empty()) {
        _koedVirelInstance = engine::Templates::Instantiate(
            _KOedVirel, glm::vec3(static_cast<float>(mapPos.x), 0.0f, static_cast<float>(mapPos.y)), kNoRotation,
            ObstaclesRoot());
    }
    // A restored marker lies still instead of playing its fall again.
    if (fromSaveData && _koedVirelInstance) {
        if (auto* animator = _koedVirelInstance->GetComponentInChildren<engine::Animator>(true)) {
            animator->Play("Virel_FallenIdle_take");
            animator->Update(0.0f);
        }
    }
    _koedVirelMapPos = mapPos;
    for (auto it = _staticBallList.rbegin(); it != _staticBallList.rend(); ++it) {
        StaticBallHandler* ball = it->get();
        if (ball != nullptr && ball->isActiveAndEnabled() && ball->MapPos() == mapPos) {
            MoveStaticBall(ball, GetClosestUnblockedTile(ball->transform()->position(), true));
        }
    }
}

} // namespace virel
