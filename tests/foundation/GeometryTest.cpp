#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/HelperClasses/BoardHelpers.h"
#include "game/HelperClasses/IntPairRange.h"
#include "game/HelperClasses/Mathfx.h"
#include "game/HelperClasses/Vector3Range.h"
#include "game/HelperClasses/VectorExtensions.h"

namespace {

using virel::BoardHelpers;
using virel::Mathfx;
using virel::Utils::Vector::IntPairRange;
using virel::Utils::Vector::Vector3Range;
using virel::Utils::Vector::VectorExtensions;

TEST(VectorExtensions, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        float in;
        int out;
    };
    const Case cases[] = {
        {0.5f, 0},   {1.5f, 2},   {2.5f, 2},   {3.5f, 4},   {-0.5f, 0},   {-1.5f, -2},
        {-2.5f, -2}, {-0.4f, 0},  {0.49999997f, 0}, {0.50000006f, 1}, {-0.50000006f, -1},
        {6.5f, 6},   {7.5f, 8},   {7.4999995f, 7},  {0.0f, 0},  {-0.0f, 0},   {1e10f, 2147483647},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VectorExtensions::RoundHalfToEven(c.in), c.out) << c.in;
    }
    EXPECT_EQ(VectorExtensions::Round({2.5f, 3.5f}), glm::ivec2(2, 4));
    EXPECT_EQ(VectorExtensions::Round({-2.5f, -0.4f}), glm::ivec2(-2, 0));
}

TEST(BoardHelpers, WorldPointsRoundToEvenThenClampOntoTheBoard) {
    struct Case {
        glm::vec3 world;
        glm::ivec2 tile;
    };
    const Case cases[] = {
        {{3.0f, 0.0f, 5.0f}, {3, 5}},      {{3.5f, 9.0f, 2.5f}, {4, 2}},   {{0.5f, 0.0f, 1.5f}, {0, 2}},
        {{7.5f, 0.0f, -0.5f}, {7, 0}},     {{6.5f, 0.0f, 7.49f}, {6, 7}},  {{-0.6f, 0.0f, 8.6f}, {0, 7}},
        {{-0.5f, 0.0f, 7.51f}, {0, 7}},    {{8.4f, 0.0f, -3.0f}, {7, 0}},  {{0.4999f, 2.0f, 6.5001f}, {0, 7}},
        {{-100.0f, 0.0f, 100.0f}, {0, 7}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardHelpers::WorldToTile(c.world), c.tile)
            << c.world.x << ", " << c.world.y << ", " << c.world.z;
    }
}

TEST(VectorExtensions, SwizzlesBetweenBoardAndScene) {
    EXPECT_EQ(VectorExtensions::SwizzleX0Y(glm::ivec2(3, 5)), glm::vec3(3, 0, 5));
    EXPECT_EQ(VectorExtensions::SwizzleXZ({3.0f, 0.7f, 5.0f}), glm::vec2(3, 5));
    EXPECT_EQ(VectorExtensions::SwizzleZX({3.0f, 0.7f, 5.0f}), glm::vec2(5, 3));
    EXPECT_EQ(VectorExtensions::SwizzleX_Y(glm::ivec2(2, 6), 1.5f), glm::vec3(2, 1.5f, 6));
    EXPECT_EQ(VectorExtensions::SwizzleX_Z({1.0f, 2.0f, 3.0f}, 9.0f), glm::vec3(1, 9, 3));
    EXPECT_EQ(VectorExtensions::SwizzleX0Z({1.0f, 2.0f, 3.0f}), glm::vec3(1, 0, 3));
    EXPECT_EQ(VectorExtensions::SwizzleXY_({1.0f, 2.0f}, 3.0f), glm::vec3(1, 2, 3));
}

TEST(VectorExtensions, QuarterTurnsAndSigns) {
    struct Case {
        int turns;
        glm::ivec2 out;
    };
    const Case cases[] = {{1, {0, -1}}, {4, {1, 0}}, {0, {1, 0}}, {-1, {0, 1}}, {5, {0, -1}}, {2, {-1, 0}}, {-6, {-1, 0}}};
    for (const Case& c : cases) {
        EXPECT_EQ(VectorExtensions::RotateRightAnglesCW({1, 0}, c.turns), c.out) << c.turns;
    }
    EXPECT_EQ(VectorExtensions::RotateRightAnglesCW({2, 3}, 1), glm::ivec2(3, -2));
    EXPECT_EQ(VectorExtensions::Normalize({-7, 0}), glm::ivec2(-1, 0));
    EXPECT_EQ(VectorExtensions::Normalize({4, -9}), glm::ivec2(1, -1));
    EXPECT_EQ(VectorExtensions::MaxComponent({-3, 2}), 2);
    EXPECT_EQ(VectorExtensions::MinComponent({-3, 2}), -3);
}

TEST(VectorExtensions, AnglesCountCounterClockwiseFromPlusX) {
    struct Case {
        glm::vec2 v;
        float degrees;
    };
    const Case cases[] = {{{1, 0}, 0},     {{0, 1}, 90},  {{-1, 0}, 180}, {{0, -1}, 270},
                          {{1, -1}, 315},  {{1, 1}, 45},  {{0, 0}, 0},    {{-3, -3}, 225}};
    for (const Case& c : cases) {
        EXPECT_NEAR(VectorExtensions::ToAngle(c.v), c.degrees, 1e-4f) << c.v.x << ", " << c.v.y;
    }
    const glm::vec2 turned = VectorExtensions::Rotate({1, 0}, 90.0f);
    EXPECT_NEAR(turned.x, 0.0f, 1e-6f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
}

TEST(Ranges, MergeEncapsulateContainAndClamp) {
    const IntPairRange range(2, 4, 2, 4);
    EXPECT_EQ(range.min, glm::ivec2(2, 2));
    EXPECT_EQ(range.max, glm::ivec2(4, 4));
    const IntPairRange grown = IntPairRange::Encapsulate(range, {0, 5});
    EXPECT_EQ(grown.min, glm::ivec2(0, 2));
    EXPECT_EQ(grown.max, glm::ivec2(4, 5));
    const IntPairRange merged = IntPairRange::Merge(IntPairRange(0, 1, 5, 6), IntPairRange(3, 4, 2, 3));
    EXPECT_EQ(merged, IntPairRange(0, 4, 2, 6));

    const Vector3Range box({0, 0, 0}, {1, 2, 3});
    EXPECT_TRUE(box.Contains({1, 1, 1})) << "a point on a face is inside";
    EXPECT_TRUE(box.Contains({0, 2, 3}));
    EXPECT_FALSE(box.Contains({0.5f, 2.01f, 1}));
    glm::vec3 p(-1, 5, 1.5f);
    box.ClampPoint(p);
    EXPECT_EQ(p, glm::vec3(0, 2, 1.5f));
}

TEST(BoardHelpers, TilesAlongLine) {
    using Tiles = std::vector<glm::ivec2>;
    struct Case {
        glm::vec3 start;
        glm::vec3 end;
        Tiles tiles;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {{0, 0}}},
        {{0, 0, 0}, {2, 0, 0}, {{0, 0}, {1, 0}, {2, 0}}},
        {{0.2f, 0, 0.2f}, {0.4f, 0, 0.4f}, {{0, 0}}},
        {{0, 0, 0}, {0, 0, 3}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {{3, 0, 3}, {0, 0, 3}, {{3, 3}, {2, 3}, {1, 3}, {0, 3}}},
        {{0, 0, 0}, {2, 0, 2}, {{0, 0}, {1, 1}, {2, 2}}},
        // Height counts in the sample spacing, not in the tiles.
        {{0, 5, 0}, {1, 0, 0}, {{0, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoardHelpers::GetTilesAlongLine(c.start, c.end).ToList(), c.tiles)
            << c.start.x << "," << c.start.z << " -> " << c.end.x << "," << c.end.z;
    }
    // Lazy and walkable twice.
    const auto line = BoardHelpers::GetTilesAlongLine({0, 0, 0}, {2, 0, 0});
    EXPECT_EQ(line.ToList(), line.ToList());
}

TEST(Mathfx, SquaredDistanceToASegment) {
    EXPECT_FLOAT_EQ(Mathfx::SqrShortestDistanceToLine({1, 1}, {1, 1}, {4, 5}), 25.0f);
    EXPECT_FLOAT_EQ(Mathfx::SqrShortestDistanceToLine({0, 0}, {2, 0}, {5, 4}), 9.0f + 16.0f) << "beyond the end";
    EXPECT_FLOAT_EQ(Mathfx::SqrShortestDistanceToLine({0, 0}, {2, 0}, {-1, 1}), 2.0f) << "before the start";
    EXPECT_FLOAT_EQ(Mathfx::SqrShortestDistanceToLine({0, 0}, {2, 0}, {1, 3}), 9.0f) << "beside the middle";
}

} // namespace
