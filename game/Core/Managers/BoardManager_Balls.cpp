// Resting balls: creating, reusing, moving and laying them out, and the landed
// physical ball turning into a resting one.
#include "game/Core/Managers/BoardManager.h"

#include <algorithm>

#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/Core/Abilities/IDisplaceBall.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

void PlaceOnTile(StaticBallHandler& ball, TilePos tile) {
    engine::Transform* t = ball.transform();
    t->SetPosition(glm::vec3(static_cast<float>(tile.x), t->position().y, static_cast<float>(tile.y)));
}

} // namespace

void BoardManager::InitStaticBall(TilePos mapPos) {
    if (!OnBoard(mapPos)) {
        VirelLog::Error("InitStaticBall: " + ToText(mapPos) + " is not a board tile");
        return;
    }
    const float height = TemplateHeight(_staticBallTemplate);
    engine::GameObject* object = engine::Templates::Instantiate(
        _staticBallTemplate, glm::vec3(static_cast<float>(mapPos.x), height, static_cast<float>(mapPos.y)), kNoRotation,
        BallRoot());
    auto* ball = object != nullptr ? object->GetComponent<StaticBallHandler>() : nullptr;
    if (ball == nullptr) {
        if (object != nullptr) {
            engine::Object::Destroy(object);
        }
        VirelLog::Error("InitStaticBall: the template '" + _staticBallTemplate + "' gives no StaticBallHandler");
        return;
    }
    _staticBallList.emplace_back(ball);
    ball->SetMapPos(mapPos);
    _dynamicItemMatrix[mapPos.x][mapPos.y].emplace_back(ball);
    CheckMultiStaticBallOnSameTileAdjustment(ball);
}

void BoardManager::RemoveStaticBallFromBoard(StaticBallHandler* ball) {
    if (ball == nullptr) {
        return;
    }
    ball->gameObject()->SetActive(false);
    RemoveItemFromTile(ball->MapPos(), ball);
    CheckMultiStaticBallOnSameTileAdjustment(ball);
}

void BoardManager::PutStaticBallToBoard(TilePos tile) {
    if (!OnBoard(tile)) {
        VirelLog::Error("PutStaticBallToBoard: " + ToText(tile) + " is not a board tile");
        return;
    }
    StaticBallHandler* free = nullptr;
    for (const engine::Ref<StaticBallHandler>& ball : _staticBallList) {
        if (ball && !ball->gameObject()->activeSelf()) {
            free = ball.get();
            break;
        }
    }
    if (free == nullptr) {
        InitStaticBall(tile);
        return;
    }
    free->gameObject()->SetActive(true);
    PlaceOnTile(*free, tile);
    free->SetMapPos(tile);
    _dynamicItemMatrix[tile.x][tile.y].emplace_back(free);
    CheckMultiStaticBallOnSameTileAdjustment(free);
}

void BoardManager::MoveStaticBall(StaticBallHandler* ball, TilePos tile) {
    if (ball == nullptr || !OnBoard(tile)) {
        return;
    }
    const TilePos from = ball->MapPos();
    PlaceOnTile(*ball, tile);
    ball->SetMapPos(tile);
    RemoveItemFromTile(from, ball);
    _dynamicItemMatrix[tile.x][tile.y].emplace_back(ball);
    CheckMultiStaticBallOnSameTileAdjustment(ball);
}

void BoardManager::DropBallOnTile(PawnHandler* pawn, TilePos tile) {
    if (pawn != nullptr) {
        pawn->SetIsHoldingBall(false);
    }
    PutStaticBallToBoard(tile);
}

void BoardManager::CheckMultiStaticBallOnSameTileAdjustment(StaticBallHandler* ball) {
    if (ball == nullptr) {
        return;
    }
    const TilePos tile = ball->MapPos();
    auto onTile = [tile](const engine::Ref<StaticBallHandler>& other) {
        return other && other->isActiveAndEnabled() && other->MapPos() == tile;
    };
    const int count = static_cast<int>(std::count_if(_staticBallList.begin(), _staticBallList.end(), onTile));
    if (count == 0) {
        return;
    }
    int k = 0;
    for (const engine::Ref<StaticBallHandler>& other : _staticBallList) {
        if (onTile(other)) {
            other->SetMultiBallOnTileAdjustment(count, k++);
        }
    }
}

void BoardManager::TransformDynamicBallToStaticOne() {
    if (_dynamicBallInstance) {
        _dynamicBallInstance->gameObject()->SetActive(false);
    }
    const TilePos tile = GetClosestPossibleTileForDynamicBall();
    PawnHandler* pawn = GetPawnOnMapPos(tile);
    PutStaticBallToBoard(tile);
    if (pawn != nullptr) {
        RunCheckIfPawnCanPickUpBall(pawn, false);
    }
}

TilePos BoardManager::GetClosestPossibleTileForDynamicBall() const {
    const WorldPos position = _dynamicBallInstance ? _dynamicBallInstance->transform()->position() : WorldPos(0.0f);
    return GetClosestUnblockedTile(position, true);
}

bool BoardManager::DynamicTileShouldDisplaceBall(TilePos tile) const {
    ActivatableTileBase* activatable = nullptr;
    if (TryGetActivatableTile(tile, activatable) && activatable->gameObject()->GetComponent<IDisplaceBall>() != nullptr) {
        return true;
    }
    return tile == DamagePillarMapPos;
}

} // namespace virel
