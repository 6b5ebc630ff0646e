#include "game/GridPathfinding/AStar8x8.h"

#include <array>

namespace virel {

namespace {

// A planning asks the distance between the same tiles over the same walls and blockers many
// times. The search is a pure function of its inputs, so a small direct-mapped table of earlier
// answers (whole key compared) gives exactly what searching again would.
struct DistanceEntry {
    std::uint64_t wallsSouth = 0;
    std::uint64_t wallsWest = 0;
    std::uint64_t blocked = 0;
    std::int8_t startIndex = -1;  // -1: empty slot
    std::int8_t goalIndex = -1;
    bool found = false;
    std::uint8_t length = 0;
};

constexpr std::size_t kDistanceSlots = 2048;

std::array<DistanceEntry, kDistanceSlots>& Answers() {
    thread_local std::array<DistanceEntry, kDistanceSlots> answers;
    return answers;
}

std::size_t DistanceSlot(int startIndex, int goalIndex, std::uint64_t wallsSouth, std::uint64_t wallsWest,
                         std::uint64_t blocked) {
    std::uint64_t h = blocked * 0x9E3779B97F4A7C15ull;
    h ^= (wallsSouth + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
    h ^= (wallsWest + 0x85EBCA77C2B2AE63ull) * 0x165667B19E3779F9ull;
    h ^= static_cast<std::uint64_t>(startIndex * 64 + goalIndex) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
    return static_cast<std::size_t>(h % kDistanceSlots);
}

} // namespace

bool AStar8x8::WalkingDistance(TilePos start, TilePos goal, std::uint64_t wallsSouth, std::uint64_t wallsWest,
                               std::uint64_t blocked, int& length) {
    length = 0;
    if (!Grid8x8::IsInGridBounds(start) || !Grid8x8::IsInGridBounds(goal)) {
        return false;
    }
    if (start == goal) {
        return true;
    }
    const std::uint64_t startMask = Grid8x8::MaskFromCoord(start);
    const std::uint64_t goalMask = Grid8x8::MaskFromCoord(goal);
    if ((blocked & (startMask | goalMask)) != 0) {
        return false;
    }
    // Breadth first, one ring of cells per step, all cells of a ring at once. A cell's south wall
    // parts it from the cell below, its west wall from the cell to its left.
    constexpr std::uint64_t kWestColumn = 0x0101010101010101ull;
    constexpr std::uint64_t kEastColumn = kWestColumn << 7;
    const std::uint64_t open = ~blocked;
    std::uint64_t reached = startMask;
    std::uint64_t ring = startMask;
    for (int steps = 1; ring != 0; ++steps) {
        std::uint64_t next = (ring << 8) & ~wallsSouth;
        next |= (ring & ~wallsSouth) >> 8;
        next |= ((ring & ~kEastColumn) << 1) & ~wallsWest;
        next |= (ring & ~wallsWest & ~kWestColumn) >> 1;
        ring = next & open & ~reached;
        if ((ring & goalMask) != 0) {
            length = steps;
            return true;
        }
        reached |= ring;
    }
    return false;
}

void AStar8x8::ForgetDistances() { Answers().fill(DistanceEntry{}); }

bool AStar8x8::TryCalculateDistance(TilePos start, TilePos goal, std::uint64_t wallsSouth, std::uint64_t wallsWest,
                                    std::uint64_t blocked, PathLengthResult& result) {
    if (!Grid8x8::IsInGridBounds(start) || !Grid8x8::IsInGridBounds(goal)) {
        return false;
    }
    std::array<DistanceEntry, kDistanceSlots>& answers = Answers();
    const int startIndex = Grid8x8::IndexFromCoord(start);
    const int goalIndex = Grid8x8::IndexFromCoord(goal);
    DistanceEntry& entry = answers[DistanceSlot(startIndex, goalIndex, wallsSouth, wallsWest, blocked)];
    if (entry.startIndex == startIndex && entry.goalIndex == goalIndex && entry.blocked == blocked &&
        entry.wallsSouth == wallsSouth && entry.wallsWest == wallsWest) {
        result.Length += entry.length;
        return entry.found;
    }
    int length = 0;
    const bool found = WalkingDistance(start, goal, wallsSouth, wallsWest, blocked, length);
    entry = DistanceEntry{wallsSouth, wallsWest, blocked, static_cast<std::int8_t>(startIndex),
                          static_cast<std::int8_t>(goalIndex), found, static_cast<std::uint8_t>(length)};
    result.Length += length;
    return found;
}

bool AStar8x8::TryCalculatePath(TilePos start, TilePos goal, std::uint64_t wallsSouth, std::uint64_t wallsWest,
                                std::uint64_t blocked, PathResult8x8& result) {
    return Search(start, goal, wallsSouth, wallsWest, blocked, result);
}

} // namespace virel
