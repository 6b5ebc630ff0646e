#include "game/Core/ManagerHelpers/PawnMovementCalculationHelper.h"

#include <algorithm>
#include <cstdlib>

#include "game/Core/Abilities/IMovementSpeedBuff.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

const std::array<TilePos, 4> PawnMovementCalculationHelper::CardinalDirections = {
    TilePos(0, -1), TilePos(0, 1), TilePos(-1, 0), TilePos(1, 0)};

void PawnMovementCalculationHelper::Init() {
    for (auto& column : _movementCalcMatrix) {
        for (MovementCalcData& cell : column) {
            cell = MovementCalcData{};
        }
    }
    for (int x = 0; x < kSize; ++x) {
        for (int y = 0; y < kSize; ++y) {
            _guttersX[x][y] = false;
            _guttersY[x][y] = false;
        }
    }
    _movableTiles.clear();
    _movableTiles.reserve(64);
    _extendedTiles.clear();
    _extendedTiles.reserve(64);
    _hasFill = false;
}

void PawnMovementCalculationHelper::RegisterBlockerGutter(TilePos tile, bool isGutterX) {
    if (!BoundaryCheck(tile)) {
        return;
    }
    (isGutterX ? _guttersX : _guttersY)[tile.x][tile.y] = true;
    _hasFill = false;
}

bool PawnMovementCalculationHelper::CellTravelPossible(TilePos from, TilePos to) const {
    if (from == to) {
        VirelLog::Error("Checking travel between cells --> Same address supplied as START and END cell: " + ToText(from));
        return false;
    }
    if (std::abs(to.x - from.x) + std::abs(to.y - from.y) != 1) {
        VirelLog::Error("Checking travel between cells --> cells are not neighbours: " + ToText(from) + " and " +
                        ToText(to));
        return false;
    }
    if (!BoundaryCheck(from) || !BoundaryCheck(to)) {
        return false;
    }
    if (from.x == to.x) {
        return !_guttersX[from.x][std::max(from.y, to.y)];
    }
    return !_guttersY[std::max(from.x, to.x)][from.y];
}

void PawnMovementCalculationHelper::GetTileState(PawnHandler* pawn, TilePos tile, bool& canStand, bool& canPass) const {
    canStand = false;
    canPass = false;
    switch (_board.GetBoardMovableStateForTile(tile)) {
        case BoardMovableState::Movable:
            canStand = tile != _board.DamagePillarMapPos;
            canPass = true;
            break;
        case BoardMovableState::StaticBlocked:
            break;
        case BoardMovableState::DynamicBlocked: {
            const PawnHandler* standing = _board.GetPawnOnMapPos(tile);
            if (standing != nullptr && pawn != nullptr) {
                canStand = standing == pawn;
                canPass = standing->PawnTeam == pawn->PawnTeam;
            }
            break;
        }
        case BoardMovableState::KoedVirel:
            canPass = true;
            break;
    }
}

int PawnMovementCalculationHelper::ResolveRange(PawnHandler* pawn, int range) const {
    if (range == -1) {
        return pawn != nullptr ? pawn->MovementRange : 0;
    }
    return range;
}

void PawnMovementCalculationHelper::Fill(PawnHandler* pawn, TilePos from, int range, bool ignoreObstacles,
                                         std::vector<TilePos>& out) {
    for (auto& column : _movementCalcMatrix) {
        for (MovementCalcData& cell : column) {
            cell.MovementLeft = -1;
        }
    }
    out.clear();
    if (!BoundaryCheck(from)) {
        return;
    }
    // Every tile enters the frontier at most once, so a ring of 64 never overflows.
    int head = 0;
    int tail = 0;
    _movementCalcMatrix[from.x][from.y].MovementLeft = range;
    _movementCalcMatrix[from.x][from.y].PathToHere = TilePos(-1, -1);
    _cellsToCheck[tail++] = from;
    while (head != tail) {
        const TilePos current = _cellsToCheck[head++];
        const int left = _movementCalcMatrix[current.x][current.y].MovementLeft;
        for (const TilePos& offset : CardinalDirections) {
            const TilePos next = current + offset;
            if (!BoundaryCheck(next)) {
                continue;
            }
            MovementCalcData& cell = _movementCalcMatrix[next.x][next.y];
            if (cell.MovementLeft >= left - 1) {
                continue;
            }
            bool canStand = false;
            bool canPass = false;
            GetTileState(pawn, next, canStand, canPass);
            if (!(ignoreObstacles || canPass) || !CellTravelPossible(current, next)) {
                continue;
            }
            cell.MovementLeft = left - 1;
            cell.PathToHere = current;
            if (canStand) {
                out.push_back(next);
            }
            if (left - 1 != 0) {
                _cellsToCheck[tail++] = next;
            }
        }
    }
}

void PawnMovementCalculationHelper::RecordKey(PawnHandler* pawn, TilePos from, int range, bool ignoreObstacles,
                                              int filledRange) {
    _lastKey = Key{pawn, from, range, ignoreObstacles};
    _lastFilledRange = filledRange;
    _lastBoardRevision = _board.BoardRevision();
    _lastDamagePillarMapPos = _board.DamagePillarMapPos;
    _hasFill = true;
}

bool PawnMovementCalculationHelper::BoardUnchangedSinceFill() const {
    return _hasFill && _lastBoardRevision == _board.BoardRevision() &&
           _lastDamagePillarMapPos == _board.DamagePillarMapPos;
}

bool PawnMovementCalculationHelper::IsMatrixDirty(PawnHandler* pawn, TilePos fromTile, int range,
                                                  bool ignoreObstacles) const {
    const Key key{pawn, fromTile, ResolveRange(pawn, range), ignoreObstacles};
    return !(key == _lastKey) || !BoardUnchangedSinceFill();
}

void PawnMovementCalculationHelper::EnsureFill(PawnHandler* pawn, TilePos fromTile, int range, bool ignoreObstacles) {
    const Key key{pawn, fromTile, range, ignoreObstacles};
    if (key == _lastKey && BoardUnchangedSinceFill()) {
        return;
    }
    // The same key on a changed board refills as far as before, so a path to a bonus tile stays found.
    const int filledRange = key == _lastKey && _hasFill ? _lastFilledRange : range;
    Fill(pawn, fromTile, filledRange, ignoreObstacles, filledRange == range ? _movableTiles : _extendedTiles);
    RecordKey(pawn, fromTile, range, ignoreObstacles, filledRange);
}

const std::vector<TilePos>& PawnMovementCalculationHelper::GetMovementTilesForPawn(PawnHandler* pawn, int range,
                                                                                   bool ignoreObstacles) {
    const TilePos from = pawn != nullptr ? pawn->MapPos() : TilePos(-1, -1);
    return GetMovementTilesForPawn(pawn, from, range, ignoreObstacles);
}

const std::vector<TilePos>& PawnMovementCalculationHelper::GetMovementTilesForPawn(PawnHandler* pawn, TilePos fromTile,
                                                                                   int range, bool ignoreObstacles) {
    range = ResolveRange(pawn, range);
    Fill(pawn, fromTile, range, ignoreObstacles, _movableTiles);
    RecordKey(pawn, fromTile, range, ignoreObstacles, range);
    return _movableTiles;
}

const std::vector<TilePos>& PawnMovementCalculationHelper::GetMovementTilesForPawn(
    PawnHandler* pawn, TilePos fromTile, std::vector<TilePos>& bonusTiles, IMovementSpeedBuff* buff, int range,
    bool ignoreObstacles) {
    range = ResolveRange(pawn, range);
    Fill(pawn, fromTile, range, ignoreObstacles, _movableTiles);
    const int extra = buff != nullptr ? buff->GetMovementSpeed() : 0;
    Fill(pawn, fromTile, range + extra, ignoreObstacles, _extendedTiles);
    bonusTiles.clear();
    for (const TilePos& tile : _extendedTiles) {
        if (std::find(_movableTiles.begin(), _movableTiles.end(), tile) == _movableTiles.end() &&
            std::find(bonusTiles.begin(), bonusTiles.end(), tile) == bonusTiles.end()) {
            bonusTiles.push_back(tile);
        }
    }
    // The plain key over the longer fill: the move that follows finds paths to the bonus tiles.
    RecordKey(pawn, fromTile, range, ignoreObstacles, range + extra);
    return _movableTiles;
}

std::optional<std::vector<TilePos>> PawnMovementCalculationHelper::GetPathToGivenTile(PawnHandler* pawn,
                                                                                      TilePos target) {
    if (pawn == nullptr) {
        return std::nullopt;
    }
    return GetPathToGivenTile(pawn, pawn->MapPos(), target, pawn->MovementRange, false);
}

std::optional<std::vector<TilePos>> PawnMovementCalculationHelper::GetPathToGivenTile(PawnHandler* pawn,
                                                                                      TilePos fromTile, TilePos target,
                                                                                      int range, bool ignoreObstacles) {
    range = ResolveRange(pawn, range);
    if (!BoundaryCheck(fromTile) || !BoundaryCheck(target)) {
        return std::nullopt;
    }
    EnsureFill(pawn, fromTile, range, ignoreObstacles);
    if (_movementCalcMatrix[target.x][target.y].MovementLeft < 0) {
        return std::nullopt;
    }
    std::vector<TilePos> path;
    path.reserve(static_cast<std::size_t>(std::max(range, 0)) + 1);
    path.push_back(target);
    // The chain ends at the fill's start; the bound only guards a corrupted grid.
    TilePos current = target;
    for (int guard = 0; current != fromTile && guard < kSize * kSize; ++guard) {
        current = _movementCalcMatrix[current.x][current.y].PathToHere;
        if (!BoundaryCheck(current)) {
            return std::nullopt;
        }
        path.push_back(current);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

int PawnMovementCalculationHelper::GetPathDistance(PawnHandler* pawn, TilePos fromTile, TilePos target, int range,
                                                   bool ignoreObstacles) {
    range = ResolveRange(pawn, range);
    if (!BoundaryCheck(fromTile) || !BoundaryCheck(target)) {
        return range + 1;
    }
    EnsureFill(pawn, fromTile, range, ignoreObstacles);
    return range - _movementCalcMatrix[target.x][target.y].MovementLeft;
}

} // namespace virel
