#pragma once
// The board's breadth-first range fill: which tiles a pawn can move to, the
// step-by-step path to one of them and its length, from one computation.
// Pawns walk orthogonally, through team-mates but not opponents or obstacles,
// never across gutter walls, and stop only on free tiles.
//
// The grid holds one fill at a time. Tile queries always refill; path and
// distance queries reuse the grid only while its key (pawn, start, range,
// obstacle rule) and the board it was computed on are unchanged: every board
// change bumps the board's revision, so no answer comes from a stale fill.
#include <array>
#include <optional>
#include <vector>

#include "engine/core/Ref.h"
#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/ManagerHelpers/MovementCalcData.h"

namespace virel {

class BoardManager;
class IMovementSpeedBuff;
class PawnHandler;

class PawnMovementCalculationHelper {
public:
    static constexpr int kSize = 8;
    static const std::array<TilePos, 4> CardinalDirections;  // (0, -1), (0, 1), (-1, 0), (1, 0)

    explicit PawnMovementCalculationHelper(const BoardManager& board) : _board(board) {}

    // The grid, both wall grids (no walls), the tile list and the frontier.
    void Init();
    // A south wall (isGutterX) or a west wall on the tile.
    void RegisterBlockerGutter(TilePos tile, bool isGutterX);

    const std::vector<TilePos>& GetMovementTilesForPawn(PawnHandler* pawn, int range, bool ignoreObstacles);
    // Range -1 is the pawn's MovementRange.
    const std::vector<TilePos>& GetMovementTilesForPawn(PawnHandler* pawn, TilePos fromTile, int range,
                                                        bool ignoreObstacles);
    // The fill plus the ring the buff's extra range adds; bonusTiles is emptied and receives the ring.
    const std::vector<TilePos>& GetMovementTilesForPawn(PawnHandler* pawn, TilePos fromTile,
                                                        std::vector<TilePos>& bonusTiles, IMovementSpeedBuff* buff,
                                                        int range, bool ignoreObstacles);

    // No gutter wall between two orthogonal neighbours; anything else is refused.
    bool CellTravelPossible(TilePos from, TilePos to) const;
    void GetTileState(PawnHandler* pawn, TilePos tile, bool& canStand, bool& canPass) const;

    // From the pawn's tile to the target, the start first and the target last; none when unreachable.
    std::optional<std::vector<TilePos>> GetPathToGivenTile(PawnHandler* pawn, TilePos target);
    std::optional<std::vector<TilePos>> GetPathToGivenTile(PawnHandler* pawn, TilePos fromTile, TilePos target,
                                                           int range, bool ignoreObstacles);
    // range - MovementLeft at the target: range + 1 when unreached.
    int GetPathDistance(PawnHandler* pawn, TilePos fromTile, TilePos target, int range, bool ignoreObstacles);
    bool IsMatrixDirty(PawnHandler* pawn, TilePos fromTile, int range, bool ignoreObstacles) const;

    static bool BoundaryCheck(TilePos tile) { return tile.x >= 0 && tile.x < kSize && tile.y >= 0 && tile.y < kSize; }
    // 4 x (1 + 2 + ... + m): the most tiles a range of m reaches on an open board.
    static int GetMaxArraySizeForMovement(int m) { return 4 * (m * (m + 1) / 2); }

    const MovementCalcData& CalcData(TilePos tile) const { return _movementCalcMatrix[tile.x][tile.y]; }

private:
    struct Key {
        const PawnHandler* pawn = nullptr;
        TilePos from{-1, -1};
        int range = -1;
        bool ignoreObstacles = false;
        bool operator==(const Key&) const = default;
    };

    int ResolveRange(PawnHandler* pawn, int range) const;
    // Brings the grid up to date for the key: refills when the key or the board changed.
    void EnsureFill(PawnHandler* pawn, TilePos fromTile, int range, bool ignoreObstacles);
    void Fill(PawnHandler* pawn, TilePos from, int range, bool ignoreObstacles, std::vector<TilePos>& out);
    void RecordKey(PawnHandler* pawn, TilePos from, int range, bool ignoreObstacles, int filledRange);
    bool BoardUnchangedSinceFill() const;

    const BoardManager& _board;
    MovementCalcData _movementCalcMatrix[kSize][kSize];
    bool _guttersX[kSize][kSize] = {};  // south walls: (x, y) | (x, y - 1)
    bool _guttersY[kSize][kSize] = {};  // west walls: (x, y) | (x - 1, y)
    std::vector<TilePos> _movableTiles;
    std::vector<TilePos> _extendedTiles;  // the longer fill of the bonus ring
    std::array<TilePos, kSize * kSize> _cellsToCheck{};

    Key _lastKey;
    bool _hasFill = false;
    int _lastFilledRange = -1;  // the range the grid holds: the key's, or longer after a bonus ring
    unsigned long long _lastBoardRevision = 0;
    TilePos _lastDamagePillarMapPos{-1, -1};
};

} // namespace virel
