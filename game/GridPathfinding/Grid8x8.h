#pragma once
// Conversions between tiles, cell indices (y * 8 + x) and one-bit masks of the 8x8 board.
#include <cassert>
#include <cstdint>

#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class Grid8x8 {
public:
    static constexpr int WIDTH = 8;
    static constexpr int NUM_CELLS = 64;

    static int IndexFromCoord(const TilePos& tile) { return tile.y * WIDTH + tile.x; }
    static int IndexFromCoord(int x, int y) { return y * WIDTH + x; }
    static TilePos CoordFromIndex(int index) { return TilePos(index % WIDTH, index / WIDTH); }

    static std::uint64_t MaskFromIndex(int index) { return std::uint64_t{1} << index; }
    static std::uint64_t MaskFromCoord(const TilePos& tile) { return MaskFromIndex(IndexFromCoord(tile)); }
    static std::uint64_t MaskFromCoord(int x, int y) { return MaskFromIndex(IndexFromCoord(x, y)); }

    static bool IsInGridBounds(const TilePos& tile) { return IsInGridBounds(tile.x, tile.y); }
    static bool IsInGridBounds(int x, int y) { return x >= 0 && x < WIDTH && y >= 0 && y < WIDTH; }
    static bool IsInGridBounds(int index) { return index >= 0 && index < NUM_CELLS; }

    // Development checks only; release builds check nothing.
    static void AssertIfOutOfGridBounds(const TilePos& tile) { assert(IsInGridBounds(tile)); (void)tile; }
    static void AssertIfOutOfGridBounds(int x, int y) { assert(IsInGridBounds(x, y)); (void)x; (void)y; }
    static void AssertIfOutOfGridBounds(int index) { assert(IsInGridBounds(index)); (void)index; }
};

} // namespace virel
