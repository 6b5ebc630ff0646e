// The board model: state, queries, registration of pawns, selection and the
// movement-in-progress count.
#include "game/Core/Managers/BoardManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "game/Core/Abilities/IDisplaceBall.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/ManagerHelpers/PawnMovementCalculationHelper.h"
#include "game/Core/ManagerHelpers/TileHighlightHelper.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/HelperClasses/BoardHelpers.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BoardManager);

namespace {

Generator<TilePos> MovableTiles(const BoardManager* board) {
    for (int x = 0; x < BoardManager::BOARD_SIZE; ++x) {
        for (int y = 0; y < BoardManager::BOARD_SIZE; ++y) {
            if (board->BoardMovableMatrix()[x][y] == BoardMovableState::Movable) {
                co_yield TilePos(x, y);
            }
        }
    }
}

bool IsLiveBall(const engine::Ref<StaticBallHandler>& ball) {
    return ball && ball->isActiveAndEnabled();
}

Generator<StaticBallHandler*> ActiveBalls(const BoardManager* board) {
    for (std::size_t i = 0; i < board->StaticBalls().size(); ++i) {
        const engine::Ref<StaticBallHandler>& ball = board->StaticBalls()[i];
        if (IsLiveBall(ball)) {
            co_yield ball.get();
        }
    }
}

Generator<TilePos> BallTiles(const BoardManager* board) {
    for (std::size_t i = 0; i < board->StaticBalls().size(); ++i) {
        const engine::Ref<StaticBallHandler>& ball = board->StaticBalls()[i];
        if (IsLiveBall(ball)) {
            co_yield ball->MapPos();
        }
    }
}

Generator<StaticBallHandler*> BallsOnTile(const BoardManager* board, TilePos tile) {
    for (std::size_t i = 0; i < board->StaticBalls().size(); ++i) {
        const engine::Ref<StaticBallHandler>& ball = board->StaticBalls()[i];
        if (IsLiveBall(ball) && ball->MapPos() == tile) {
            co_yield ball.get();
        }
    }
}

} // namespace

BoardManager::BoardManager()
    : _tileHighlighter(std::make_unique<TileHighlightHelper>()),
      _pawnMovementCalculator(std::make_unique<PawnMovementCalculationHelper>(*this)),
      _snapShots(std::make_shared<std::vector<SnapShotData>>()) {
    _snapShots->reserve(6);
    _tileHighlighter->Init();
    _pawnMovementCalculator->Init();
}

BoardManager::~BoardManager() = default;

void BoardManager::Serialize(engine::Archive& archive) {
    archive.Field("_obstaclesRoot", _obstaclesRootName);
    archive.Field("_BallRoot", _ballRootName);
    archive.Field("_floorLayerMask", _floorLayerMask);
    archive.Field("_selectionColliderLayerMask", _selectionColliderLayerMask);
    archive.Field("_fluffBallMask", _fluffBallMask);
    archive.Field("_damageGateLayerMask", _damageGateLayerMask);
    archive.Field("_emptyTileTemplate", _emptyTileTemplate);
    archive.Field("_staticBallTemplate", _staticBallTemplate);
    archive.Field("_dynamicBallTemplate", _dynamicBallTemplate);
    archive.Field("_KOedVirel", _KOedVirel);
    archive.Field("_abilityPickupTemplate", _abilityPickupTemplate);
    archive.Field("_healingTileTemplate", _healingTileTemplate);
    archive.Field("_damageTrapTemplate", _damageTrapTemplate);
    archive.Field("_slowTileTemplate", _slowTileTemplate);
    archive.Field("_christmasPresentTemplate", _christmasPresentTemplate);
}

void BoardManager::Register() {
    Service<BoardManager>::Register();
    _tileHighlighter->Init();
    _pawnMovementCalculator->Init();
    _koedVirelMapPos = InvalidMapPos;
    SpawnedBlockMapPos = InvalidMapPos;
    DamagePillarMapPos = InvalidMapPos;
}

void BoardManager::OnDestroy() { Service<BoardManager>::OnDestroy(); }

void BoardManager::SetTreeMapPos(TilePos value) { _treeMapPos = value; }

void BoardManager::SetCurrentActionTakingCharacter(PawnHandler* pawn) { _currentActionTakingCharacter = pawn; }

void BoardManager::SetSelectedPawn(PawnHandler* pawn) { _selectedPawn = pawn; }

// ---- State helpers ------------------------------------------------------------------------------

void BoardManager::SetTileState(TilePos tile, BoardMovableState state) {
    if (!OnBoard(tile)) {
        return;
    }
    _boardMovableMatrix[tile.x][tile.y] = state;
    NotifyBoardChanged();
}

void BoardManager::RemoveItemFromTile(TilePos tile, const MapItemBase* item) {
    if (!OnBoard(tile)) {
        return;
    }
    ItemList& items = _dynamicItemMatrix[tile.x][tile.y];
    auto it = std::find_if(items.begin(), items.end(),
                           [item](const engine::Ref<MapItemBase>& entry) { return entry.RawUnchecked() == item; });
    if (it != items.end()) {
        items.erase(it);
        NotifyBoardChanged();
    }
}

// ---- Properties ---------------------------------------------------------------------------------

int BoardManager::TotalBallCount() const {
    int count = 0;
    for (const engine::Ref<StaticBallHandler>& ball : _staticBallList) {
        count += IsLiveBall(ball) ? 1 : 0;
    }
    for (const auto& column : _dynamicItemMatrix) {
        for (const ItemList& items : column) {
            for (const engine::Ref<MapItemBase>& item : items) {
                const auto* pawn = dynamic_cast<const PawnHandler*>(item.get());
                if (pawn != nullptr && pawn->IsHoldingBall()) {
                    ++count;
                }
            }
        }
    }
    return count;
}

const std::vector<TileHandler*>& BoardManager::GetHighlightedTiles() { return _tileHighlighter->GetHighlightedTiles(); }

// ---- Queries ------------------------------------------------------------------------------------

PawnHandler* BoardManager::GetPawnOnMapPos(TilePos mapPos) const {
    if (!OnBoard(mapPos)) {
        return nullptr;
    }
    for (const engine::Ref<MapItemBase>& item : _dynamicItemMatrix[mapPos.x][mapPos.y]) {
        if (auto* pawn = dynamic_cast<PawnHandler*>(item.get())) {
            return pawn;
        }
    }
    return nullptr;
}

BoardMovableState BoardManager::GetBoardMovableStateForTile(TilePos mapPos) const {
    // Callers guarantee the position; an off-board one reads as a wall rather than past the grid.
    if (!OnBoard(mapPos)) {
        return BoardMovableState::StaticBlocked;
    }
    return _boardMovableMatrix[mapPos.x][mapPos.y];
}

BoardManager::ItemList& BoardManager::GetDynamicItemsOnPos(TilePos mapPos) {
    // Callers guarantee the position; an off-board one gets an empty list of its own, not memory past the grid.
    if (!OnBoard(mapPos)) {
        _offBoardItems.clear();
        return _offBoardItems;
    }
    return _dynamicItemMatrix[mapPos.x][mapPos.y];
}

const BoardManager::ItemList& BoardManager::GetDynamicItemsOnPos(TilePos mapPos) const {
    if (!OnBoard(mapPos)) {
        return _emptyItems;
    }
    return _dynamicItemMatrix[mapPos.x][mapPos.y];
}

Sequence<TilePos> BoardManager::GetAllMovableTiles() const {
    return Sequence<TilePos>([board = this] { return MovableTiles(board); });
}

Sequence<StaticBallHandler*> BoardManager::GetActiveStaticBalls() const {
    return Sequence<StaticBallHandler*>([board = this] { return ActiveBalls(board); });
}

Sequence<TilePos> BoardManager::GetTilesWithStaticBalls() const {
    return Sequence<TilePos>([board = this] { return BallTiles(board); });
}

StaticBallHandler* BoardManager::GetBallOnMapPos(TilePos mapPos) const {
    for (const engine::Ref<StaticBallHandler>& ball : _staticBallList) {
        if (IsLiveBall(ball) && ball->MapPos() == mapPos) {
            return ball.get();
        }
    }
    return nullptr;
}

Sequence<StaticBallHandler*> BoardManager::GetBallsOnMapPos(TilePos mapPos) const {
    return Sequence<StaticBallHandler*>([board = this, mapPos] { return BallsOnTile(board, mapPos); });
}

WorldPos BoardManager::GetWorldPosFromMapPos(TilePos mapPos) {
    return WorldPos(static_cast<float>(mapPos.x), 0.0f, static_cast<float>(mapPos.y));
}

TileHandler* BoardManager::GetTileHandler(TilePos mapPos) const { return _tileHighlighter->GetTileHandler(mapPos); }

bool BoardManager::IsDirectionTraversable(TilePos from, TilePos direction) const {
    const TilePos target = from + direction;
    if (!OnBoard(target)) {
        return false;
    }
    if (_boardMovableMatrix[target.x][target.y] == BoardMovableState::StaticBlocked) {
        return false;
    }
    return _pawnMovementCalculator->CellTravelPossible(from, target);
}

bool BoardManager::IsDirectionTraversableAndFree(TilePos from, TilePos direction) const {
    const TilePos target = from + direction;
    return IsDirectionTraversable(from, direction) && GetPawnOnMapPos(target) == nullptr && target != _koedVirelMapPos;
}

std::vector<TilePos> BoardManager::GetAdjacentTiles(TilePos centerTile, bool includeDiagonalTiles) const {
    std::vector<TilePos> tiles;
    tiles.reserve(8);
    auto add = [&tiles](TilePos tile) {
        if (std::find(tiles.begin(), tiles.end(), tile) == tiles.end()) {
            tiles.push_back(tile);
        }
    };
    for (const TilePos& d : PawnMovementCalculationHelper::CardinalDirections) {
        if (!IsDirectionTraversable(centerTile, d)) {
            continue;
        }
        const TilePos neighbour = centerTile + d;
        add(neighbour);
        if (!includeDiagonalTiles) {
            continue;
        }
        for (const TilePos& side : {TilePos(-d.y, d.x), TilePos(d.y, -d.x)}) {
            if (IsDirectionTraversable(neighbour, side)) {
                add(neighbour + side);
            }
        }
    }
    return tiles;
}

TilePos BoardManager::ClosestTileMatching(WorldPos position, const std::function<bool(TilePos)>& accept) const {
    const TilePos rounded = BoardHelpers::WorldToTile(position);
    if (accept(rounded)) {
        return rounded;
    }
    TilePos best(0, 0);
    float bestDistance = std::numeric_limits<float>::max();
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const TilePos tile(x, y);
            if (!accept(tile)) {
                continue;
            }
            const float dx = static_cast<float>(x) - position.x;
            const float dz = static_cast<float>(y) - position.z;
            const float distance = dx * dx + dz * dz;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = tile;
            }
        }
    }
    return best;
}

TilePos BoardManager::GetClosestVacantTile(WorldPos position) const {
    return ClosestTileMatching(position, [this](TilePos tile) {
        return _boardMovableMatrix[tile.x][tile.y] == BoardMovableState::Movable;
    });
}

TilePos BoardManager::GetClosestUnblockedTile(WorldPos position, bool avoidDisplaceBallTiles) const {
    return ClosestTileMatching(position, [this, avoidDisplaceBallTiles](TilePos tile) {
        const BoardMovableState state = _boardMovableMatrix[tile.x][tile.y];
        if (state != BoardMovableState::Movable && state != BoardMovableState::DynamicBlocked) {
            return false;
        }
        return !avoidDisplaceBallTiles || !DynamicTileShouldDisplaceBall(tile);
    });
}

// ---- Registration -------------------------------------------------------------------------------

void BoardManager::RegisterPawn(PawnHandler* pawn, bool runPickUpBall) {
    if (pawn == nullptr || !OnBoard(pawn->MapPos())) {
        return;
    }
    const TilePos tile = pawn->MapPos();
    SetTileState(tile, BoardMovableState::DynamicBlocked);
    _dynamicItemMatrix[tile.x][tile.y].emplace_back(pawn);
    NotifyBoardChanged();
    if (runPickUpBall) {
        RunCheckIfPawnCanPickUpBall(pawn, true);
    }
    Pathfinding::Data.RegisterPawn(pawn->PawnTeam, tile);
}

void BoardManager::RemovePawnFromBoard(PawnHandler* pawn) {
    if (pawn == nullptr || !OnBoard(pawn->MapPos())) {
        return;
    }
    const TilePos tile = pawn->MapPos();
    VacatePawnTile(tile, pawn);
    if (pawn->IsHoldingBall()) {
        pawn->SetIsHoldingBall(false);
        PutStaticBallToBoard(tile);
    }
}

void BoardManager::VacatePawnTile(TilePos tile, PawnHandler* pawn) {
    if (!OnBoard(tile)) {
        return;
    }
    RemoveItemFromTile(tile, pawn);
    // A pawn placed on the tile before this one left (a swap by snapshot) keeps the tile and its mask bit.
    bool pawnRemains = false;
    bool teammateRemains = false;
    for (const engine::Ref<MapItemBase>& item : _dynamicItemMatrix[tile.x][tile.y]) {
        if (const auto* other = dynamic_cast<const PawnHandler*>(item.get())) {
            pawnRemains = true;
            teammateRemains = teammateRemains || other->PawnTeam == pawn->PawnTeam;
        }
    }
    if (!pawnRemains) {
        SetTileState(tile, BoardMovableState::Movable);
    }
    if (!teammateRemains) {
        Pathfinding::Data.UnregisterPawn(pawn->PawnTeam, tile);
    }
}

void BoardManager::RestorePawnTileInvariant() {
    std::uint64_t team1 = 0;
    std::uint64_t team2 = 0;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            const TilePos tile{x, y};
            const PawnHandler* standing = nullptr;
            for (const engine::Ref<MapItemBase>& item : _dynamicItemMatrix[x][y]) {
                if (const auto* pawn = dynamic_cast<const PawnHandler*>(item.get())) {
                    standing = standing != nullptr ? standing : pawn;
                    (pawn->PawnTeam == Team::Team1 ? team1 : team2) |= std::uint64_t{1} << (y * BOARD_SIZE + x);
                }
            }
            const BoardMovableState state = _boardMovableMatrix[x][y];
            if (standing != nullptr && state == BoardMovableState::Movable) {
                VirelLog::Error("Board tile " + ToText(tile) + " holds " + standing->gameObject()->name() +
                                " but was free; it is blocked again");
                SetTileState(tile, BoardMovableState::DynamicBlocked);
            } else if (standing == nullptr && state == BoardMovableState::DynamicBlocked) {
                VirelLog::Error("Board tile " + ToText(tile) + " holds no pawn but was blocked by one; it is freed");
                SetTileState(tile, BoardMovableState::Movable);
            }
        }
    }
    Pathfinding::InputData& masks = Pathfinding::Data;
    if (masks._team1PawnPositions != team1 || masks._team2PawnPositions != team2) {
        VirelLog::Error("The path-search pawn masks did not match the pawns on the board; they are rebuilt");
        masks._team1PawnPositions = team1;
        masks._team2PawnPositions = team2;
        NotifyBoardChanged();
    }
}

void BoardManager::SetSelectedCharacter(PawnHandler* selectedPawn) {
    if (_selectedPawn.get() == selectedPawn) {
        return;
    }
    _selectedPawn = selectedPawn;
    OnPawnSelected(selectedPawn);
    if (selectedPawn == nullptr) {
        ClearAllTileHighlights();
    }
}

// ---- Movement in progress -----------------------------------------------------------------------

void BoardManager::SetMovementOnBoardInProgress(PawnHandler* characterTakingAction) {
    _currentActionTakingCharacter = characterTakingAction;
    if (_movementOnBoardCounter++ == 0) {
        OnMovementOnBoardInProgress(true);
    }
}

void BoardManager::StopMovementOnBoardInProgress() {
    // A stop without its begin would leave the count below 0 and the board "moving" for good.
    if (_movementOnBoardCounter <= 0) {
        VirelLog::Error("StopMovementOnBoardInProgress was called without a matching SetMovementOnBoardInProgress");
        return;
    }
    --_movementOnBoardCounter;
    StartCoroutine(StopMovementCheckRoutine());
}

void BoardManager::SetMemoriaInProgress(bool isActive, PawnHandler* triggeringPawn) {
    if (!isActive) {
        StopMovementOnBoardInProgress();
        return;
    }
    // The memoria is credited to the action that caused it.
    if (!_currentActionTakingCharacter) {
        _currentActionTakingCharacter = triggeringPawn;
    }
    if (_movementOnBoardCounter++ == 0) {
        OnMovementOnBoardInProgress(true);
    }
}

engine::Routine BoardManager::StopMovementCheckRoutine() {
    co_await engine::NextFrame{};
    if (_movementOnBoardCounter == 0) {
        _currentActionTakingCharacter.reset();
        OnMovementOnBoardInProgress(false);
    }
}

} // namespace virel
