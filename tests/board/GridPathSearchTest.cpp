// The 8x8 A* over bit masks, its heap and the team-aware front end.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/GridPathfinding/AStar8x8.h"
#include "game/GridPathfinding/Grid8x8.h"
#include "game/GridPathfinding/UnsafeBinaryMinHeap.h"

namespace {

using virel::AStar8x8;
using virel::Grid8x8;
using virel::PathLengthResult;
using virel::PathResult8x8;
using virel::Pathfinding;
using virel::Team;
using virel::TilePos;

// Tests shortest-path search on an 8x8 grid whose walls and blocked tiles are held in 64-bit
// masks. Random boards go both to AStar8x8 and to a simple breadth-first search, which serves as
// the yardstick for reachability and length. Hand-made cases then settle what random boards leave
// open, such as tie order, refused ends and how the heap identifies its entries. The last tests go
// through Pathfinding, which adds teams and reads the shared Pathfinding::Data, so their fixture
// resets that state before and after a test.
struct Masks {
    std::uint64_t south = 0;
    std::uint64_t west = 0;
    std::uint64_t blocked = 0;
};

bool Bit(std::uint64_t mask, TilePos tile) { return (mask & Grid8x8::MaskFromCoord(tile)) != 0; }

// Reference: plain breadth-first search with the same step rules, written independently.
int BreadthFirstDistance(const Masks& m, TilePos start, TilePos goal) {
    if (start == goal) {
        return 0;
    }
    if (Bit(m.blocked, start) || Bit(m.blocked, goal)) {
        return -1;
    }
    // Serves as both distance table and visited mark: -1 means not reached yet, so a tile is
    // queued at most once and the loop ends.
    int dist[8][8];
    for (auto& column : dist) {
        for (int& d : column) {
            d = -1;
        }
    }
    std::deque<TilePos> queue{start};
    dist[start.x][start.y] = 0;
    while (!queue.empty()) {
        const TilePos c = queue.front();
        queue.pop_front();
        const TilePos steps[4] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (const TilePos& s : steps) {
            const TilePos n = c + s;
            // The range tests have to stay in front, since the mask look-up and the array access
            // after them need a tile on the board.
            if (n.x < 0 || n.x > 7 || n.y < 0 || n.y > 7 || Bit(m.blocked, n) || dist[n.x][n.y] >= 0) {
                continue;
            }
            // A vertical step crosses the south wall of the upper tile, a horizontal one the west wall of the right tile.
            const bool walled = s.x == 0 ? Bit(m.south, TilePos(c.x, std::max(c.y, n.y)))
                                         : Bit(m.west, TilePos(std::max(c.x, n.x), c.y));
            // Going from (3, 3) to (3, 4) or back takes the larger y, 4, and so reads the same
            // south bit of (3, 4). One stored wall thus stops both directions.
            if (walled) {
                continue;
            }
            dist[n.x][n.y] = dist[c.x][c.y] + 1;
            if (n == goal) {
                return dist[n.x][n.y];
            }
            queue.push_back(n);
        }
    }
    return -1;
}

// The shares are chances per cell, not exact proportions. The three masks are drawn independently,
// so a cell can be blocked and walled at once.
Masks RandomMasks(std::mt19937& random, double blockedShare, double wallShare) {
    std::bernoulli_distribution block(blockedShare);
    std::bernoulli_distribution wall(wallShare);
    Masks m;
    for (int i = 0; i < 64; ++i) {
        // The draws come from one seeded generator in this fixed order; reordering them or adding
        // another would change the boards that follow.
        m.blocked |= block(random) ? Grid8x8::MaskFromIndex(i) : 0;
        m.south |= wall(random) ? Grid8x8::MaskFromIndex(i) : 0;
        m.west |= wall(random) ? Grid8x8::MaskFromIndex(i) : 0;
    }
    return m;
}

TEST(AStar8x8, DistancesMatchBreadthFirstSearchOnRandomBoards) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> cell(0, 63);
    int reachable = 0;
    int unreachable = 0;
    for (int board = 0; board < 400; ++board) {
        // Blocked shares run through 0.05, 0.15, 0.25 and 0.35, wall shares from 0.05 to 0.30 in
        // five steps. As 4 and 5 have no common factor, the 20 pairings come up equally often over
        // 400 boards.
        const Masks m = RandomMasks(random, 0.05 + 0.3 * (board % 4) / 3.0, 0.05 + 0.25 * (board % 5) / 4.0);
        for (int query = 0; query < 20; ++query) {
            // The ends are drawn without regard to the masks, so blocked ends and equal ends can
            // occur and have to match the reference too.
            const TilePos start = Grid8x8::CoordFromIndex(cell(random));
            const TilePos goal = Grid8x8::CoordFromIndex(cell(random));
            const int expected = BreadthFirstDistance(m, start, goal);
            PathLengthResult length;
            const bool found = AStar8x8::TryCalculateDistance(start, goal, m.south, m.west, m.blocked, length);
            ASSERT_EQ(found, expected >= 0) << "board " << board << " from " << start.x << "," << start.y << " to "
                                            << goal.x << "," << goal.y;
            if (!found) {
                int widened = -1;
                // The widening has to refuse the same queries as the remembered search, not merely
                // agree on the lengths it finds.
                ASSERT_FALSE(AStar8x8::WalkingDistance(start, goal, m.south, m.west, m.blocked, widened));
                ++unreachable;
                continue;
            }
            ++reachable;
            ASSERT_EQ(length.Length, expected) << "board " << board;
            // The heap-free widening gives the same walk length, asked directly past the remembered answers.
            int widened = -1;
            ASSERT_TRUE(AStar8x8::WalkingDistance(start, goal, m.south, m.west, m.blocked, widened));
            ASSERT_EQ(widened, expected) << "board " << board;

            // The path has the same length and is a walk of legal steps ending at the goal.
            PathResult8x8 path;
            ASSERT_TRUE(AStar8x8::TryCalculatePath(start, goal, m.south, m.west, m.blocked, path));
            const std::vector<TilePos> tiles = path.AllocateList();
            // The start is not listed. For equal ends the list is empty, the loop below does
            // nothing and the final check holds because the walk is still at the start.
            ASSERT_EQ(static_cast<int>(tiles.size()), expected);
            TilePos at = start;
            for (const TilePos& next : tiles) {
                // A coordinate sum of 1 rules out diagonal steps, jumps and standing still.
                ASSERT_EQ(std::abs(next.x - at.x) + std::abs(next.y - at.y), 1);
                ASSERT_FALSE(Bit(m.blocked, next));
                // StepOpen is given the wall masks but not the blocked mask, which is why blocked
                // tiles are checked separately above.
                ASSERT_TRUE(AStar8x8::StepOpen(at, next, m.south, m.west));
                at = next;
            }
            ASSERT_EQ(at, goal);
        }
    }
    // Out of 8000 queries, both outcomes need a fair share, or one branch of the loop could go
    // almost untested.
    EXPECT_GT(reachable, 1000) << "the boards exercised real searches";
    EXPECT_GT(unreachable, 100) << "and enclosed goals";
}

// Distances are remembered between calls: the same two tiles asked again over boards that differ
// in a single blocker or wall, in any order, must each get their own board's answer.
TEST(AStar8x8, RepeatedDistancesFollowEveryMaskChange) {
    std::mt19937 random(77031);
    std::uniform_int_distribution<int> cell(0, 63);
    for (int round = 0; round < 60; ++round) {
        const Masks base = RandomMasks(random, 0.2, 0.15);
        const TilePos start = Grid8x8::CoordFromIndex(cell(random));
        const TilePos goal = Grid8x8::CoordFromIndex(cell(random));
        std::vector<Masks> variants{base};
        // i runs 0, 5, ... 60, giving 13 variants beside the base: five change a blocker, four a
        // south wall and four a west wall. XOR flips the bit, so a variant may add an obstacle or
        // remove one.
        for (int i = 0; i < 64; i += 5) {
            Masks m = base;
            switch (i % 3) {
            case 0: m.blocked ^= Grid8x8::MaskFromIndex(i); break;
            case 1: m.south ^= Grid8x8::MaskFromIndex(i); break;
            default: m.west ^= Grid8x8::MaskFromIndex(i); break;
            }
            variants.push_back(m);
        }
        for (int pass = 0; pass < 3; ++pass) {
            for (std::size_t v = 0; v < variants.size(); ++v) {
                // The middle pass runs backwards, so the same board is asked again right at both
                // turns, while elsewhere the board changes between questions. A remembered answer
                // that ignored one of the masks could surface here as another board's distance.
                const Masks& m = variants[pass == 1 ? variants.size() - 1 - v : v];
                const int expected = BreadthFirstDistance(m, start, goal);
                PathLengthResult length;
                length.Length = 3;  // the receiver adds to what it holds
                const bool found = AStar8x8::TryCalculateDistance(start, goal, m.south, m.west, m.blocked, length);
                ASSERT_EQ(found, expected >= 0) << "round " << round << " variant " << v << " pass " << pass;
                if (found) {
                    // The starting value of 3 tells adding from overwriting: a distance of 5 has
                    // to leave 8.
                    ASSERT_EQ(length.Length, 3 + expected) << "round " << round << " variant " << v;
                }
                // Swapped ends over the same board.
                PathLengthResult back;
                // Walls and blocked tiles act the same in both directions, so the one expected
                // distance serves for the swapped query as well.
                ASSERT_EQ(AStar8x8::TryCalculateDistance(goal, start, m.south, m.west, m.blocked, back), found);
                if (found) {
                    ASSERT_EQ(back.Length, expected);
                }
            }
        }
    }
}

TEST(AStar8x8, EdgeCases) {
    PathLengthResult length;
    EXPECT_TRUE(AStar8x8::TryCalculateDistance({2, 2}, {2, 2}, 0, 0, 0, length));
    EXPECT_EQ(length.Length, 0);

    PathResult8x8 path;
    ASSERT_TRUE(AStar8x8::TryCalculatePath({0, 0}, {1, 1}, 0, 0, 0, path));
    EXPECT_EQ(path.Length(), 2);
    EXPECT_EQ(path.AllocateList().back(), TilePos(1, 1));

    const std::uint64_t onStart = Grid8x8::MaskFromCoord(3, 3);
    EXPECT_FALSE(AStar8x8::TryCalculateDistance({3, 3}, {5, 5}, 0, 0, onStart, length)) << "start inside the blocked set";

    // Only a wall between (4, 4) and (4, 5): the way round is 3 steps.
    PathLengthResult around;
    // The wall is the south side of (4, 5), and one way round is (3, 4), (3, 5), (4, 5). A fresh
    // receiver is used because a search adds to the length already there.
    ASSERT_TRUE(AStar8x8::TryCalculateDistance({4, 4}, {4, 5}, Grid8x8::MaskFromCoord(4, 5), 0, 0, around));
    EXPECT_EQ(around.Length, 3);

    EXPECT_FALSE(AStar8x8::TryCalculateDistance({-1, 0}, {3, 3}, 0, 0, 0, length)) << "off-board ends are refused";
    EXPECT_FALSE(AStar8x8::TryCalculateDistance({0, 0}, {3, 8}, 0, 0, 0, length));
}

TEST(AStar8x8, WalkBackPrefersNeighboursInOffsetOrderFromTheGoal) {
    // Both (1, 0) and (0, 1) cost 1; from the goal the offsets run (0, 1), (1, 0), (0, -1), (-1, 0),
    // so (1, 0) is the first strictly lowest neighbour met.
    PathResult8x8 path;
    ASSERT_TRUE(AStar8x8::TryCalculatePath({0, 0}, {1, 1}, 0, 0, 0, path));
    // The walk starts at the goal, yet the list runs from the first step to the goal. If a tie
    // replaced the earlier candidate, the first tile would be (0, 1) instead.
    EXPECT_EQ(path.AllocateList(), (std::vector<TilePos>{{1, 0}, {1, 1}}));
}

TEST(UnsafeBinaryMinHeap, PopsInOrderAndDecreasesAndDeletesByIdentity) {
    // One slot for each of the 64 cells, in storage supplied by the caller.
    AStar8x8::HeapNode8x8 storage[64];
    virel::UnsafeBinaryMinHeap<AStar8x8::HeapNode8x8> heap(storage);
    const int costs[] = {9, 4, 7, 1, 8, 3};
    for (int i = 0; i < 6; ++i) {
        heap.Push({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(costs[i])});
    }
    // Entries are found by cell index alone: cell 4 was stored with cost 8, and a probe with cost
    // 0 still finds it.
    EXPECT_EQ(heap.IndexOf({4, 0}) >= 0, true);
    EXPECT_EQ(heap.IndexOf({40, 0}), -1);
    heap.DecreaseValue({0, 0});  // cell 0: 9 -> 0
    heap.Delete({2, 0});         // cell 2 (7) goes
    std::vector<int> order;
    while (heap.Length() > 0) {
        order.push_back(heap.PopMinimum().CellIndex);
    }
    // After the two changes the costs are 0 for cell 0, 1 for cell 3, 3 for cell 5, 4 for cell 1
    // and 8 for cell 4.
    EXPECT_EQ(order, (std::vector<int>{0, 3, 5, 1, 4}));
}

// Pathfinding::Data is static and outlives a test, so pawns or walls left in it would alter later
// searches. Resetting on both sides protects these tests and the ones that run after them.
class PathfindingFrontEnd : public ::testing::Test {
protected:
    void SetUp() override { Pathfinding::Data.Reset(); }
    void TearDown() override { Pathfinding::Data.Reset(); }
};

TEST_F(PathfindingFrontEnd, OpponentsBlockTeamMatesDoNotAndTheLastTileCanBeIgnored) {
    Pathfinding::Data.RegisterPawn(Team::Team2, {3, 0});
    Pathfinding::Data.RegisterPawn(Team::Team1, {1, 0});
    int distance = -1;
    EXPECT_FALSE(Pathfinding::TryCalculateDistance({0, 0}, {3, 0}, Team::Team1, distance, false));
    // A failed search overwrites the earlier -1 with 0, so 0 alone does not mean that the goal was
    // reached; the return value decides.
    EXPECT_EQ(distance, 0);
    EXPECT_TRUE(Pathfinding::TryCalculateDistance({0, 0}, {3, 0}, Team::Team1, distance, true));
    EXPECT_EQ(distance, 3) << "straight through the team-mate on (1, 0)";
    EXPECT_TRUE(Pathfinding::TryCalculateDistance({0, 0}, {1, 0}, Team::Team1, distance, false));
    EXPECT_EQ(distance, 1);
    // Who blocks depends on the team asking: for Team2 the pawn on (1, 0) is an opponent, and
    // ignoring the last tile lets the path end there.
    EXPECT_TRUE(Pathfinding::TryCalculateDistance({4, 4}, {1, 0}, Team::Team2, distance, true));

    // The tile now holds an opponent and an obstacle, and ignoring the last tile lifts the pawn
    // but not the obstacle.
    Pathfinding::Data.SetTileBlocked({3, 0});
    EXPECT_FALSE(Pathfinding::TryCalculateDistance({0, 0}, {3, 0}, Team::Team1, distance, true))
        << "an obstacle on the goal still blocks";
}

TEST_F(PathfindingFrontEnd, PathListIsReplacedWhenFoundAndKeptWhenNot) {
    std::vector<TilePos> path = {{7, 7}};
    ASSERT_TRUE(Pathfinding::TryCalculatePath({0, 0}, {0, 2}, Team::Team1, path, false));
    // Two tiles along one column have a single shortest route, so the exact list can be compared
    // without depending on tie order.
    EXPECT_EQ(path, (std::vector<TilePos>{{0, 1}, {0, 2}}));

    // Enclose (6, 6) with walls on all four sides.
    Pathfinding::Data.RegisterBlockerGutterSouth({6, 6});
    // Tiles store south and west walls, so the north side of (6, 6) is the south wall of (6, 7)
    // and its east side the west wall of (7, 6).
    Pathfinding::Data.RegisterBlockerGutterSouth({6, 7});
    Pathfinding::Data.RegisterBlockerGutterWest({6, 6});
    Pathfinding::Data.RegisterBlockerGutterWest({7, 6});
    std::vector<TilePos> kept = {{7, 7}};
    EXPECT_FALSE(Pathfinding::TryCalculatePath({0, 0}, {6, 6}, Team::Team1, kept, false));
    // On failure the list keeps its old content, so a caller has to go by the return value and not
    // by whether the list is empty.
    EXPECT_EQ(kept, (std::vector<TilePos>{{7, 7}}));

    std::vector<TilePos> none;
    // A Team1 search that respected this pawn would need four steps round it, so a length of two
    // shows that it was passed over.
    Pathfinding::Data.RegisterPawn(Team::Team2, {0, 1});
    EXPECT_TRUE(Pathfinding::TryCalculatePathNoPawnBlocking(Pathfinding::Data, {0, 0}, {0, 2}, none));
    EXPECT_EQ(none.size(), 2u) << "pawns ignored";
    std::vector<TilePos> allocated;
    EXPECT_TRUE(Pathfinding::TryCalculatePath_Alloc({0, 0}, {2, 0}, Team::Team1, allocated, false));
    EXPECT_EQ(allocated.size(), 2u);
}

} // namespace
