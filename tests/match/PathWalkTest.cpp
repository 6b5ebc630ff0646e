// The pawn's walk along a path: timing, straight steps and corners (curved,
// cut straight, or snapped), slow traps that end the walk, and pausing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Time.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/SlowTrap.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::PawnHandler;
using virel::Team;
using virel::TilePos;

class PathWalk : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        ASSERT_TRUE(LoadMatch(engine::Json{{"_levelAsset", "OpenField"}, {"SkipLoadoutPhase", true}}));
        heroine = FirstOf(Team::Team1);
        opponent = FirstOf(Team::Team2);
        ASSERT_NE(heroine, nullptr);
        ASSERT_NE(opponent, nullptr);
    }

    // Walks the path, noting the position after every frame; the elapsed game time.
    float Walk(PawnHandler* pawn, std::vector<TilePos> path, std::function<void(TilePos)> interrupted = nullptr) {
        positions.clear();
        const float start = engine::Time::time();
        engine::Coroutine walk = pawn->StartCoroutine(pawn->MoveAlongPath(std::move(path), std::move(interrupted)));
        for (int i = 0; i < 600 && walk.IsRunning(); ++i) {
            Frames(1);
            positions.push_back(pawn->transform()->position());
        }
        EXPECT_FALSE(walk.IsRunning());
        return engine::Time::time() - start;
    }

    static virel::SlowTrap* PlaceTrap(TilePos tile) {
        engine::GameObject* object = engine::GameObject::Create("SlowTrap");
        auto* trap = object->AddComponent<virel::SlowTrap>();
        trap->Init(tile);
        return trap;
    }

    PawnHandler* heroine = nullptr;
    PawnHandler* opponent = nullptr;
    std::vector<glm::vec3> positions;
};

constexpr float kFrame = 1.0f / 60.0f;

TEST_F(PathWalk, TwoNeighbouringTilesTakeOneTileDurationWithOneTurnPerStep) {
    std::vector<bool> moving;
    std::vector<glm::vec3> directions;
    heroine->OnMovementChanged.Add([&](bool on) { moving.push_back(on); });
    heroine->OnChangeRotation.Add([&](glm::vec3 direction, float lean) {
        directions.push_back(direction);
        EXPECT_EQ(lean, 0.0f);
    });
    const float elapsed = Walk(heroine, {{3, 1}, {3, 2}});
    EXPECT_NEAR(elapsed, 0.3f, 3 * kFrame);
    EXPECT_EQ(moving, (std::vector<bool>{true, false}));
    EXPECT_EQ(directions, (std::vector<glm::vec3>{{0, 0, 1}, {0, 0, 1}}));
    EXPECT_EQ(heroine->transform()->position(), glm::vec3(3.0f, 0.0f, 2.0f));
    EXPECT_EQ(heroine->MapPos(), (TilePos{3, 1})) << "the board re-registers the tile, not the walk";
}

TEST_F(PathWalk, AStraightWalkTakesOneTileDurationPerTile) {
    heroine->SetMovementDurationForOneTile(0.2f);
    const float elapsed = Walk(heroine, {{3, 1}, {3, 2}, {3, 3}, {3, 4}});
    EXPECT_NEAR(elapsed, 0.6f, 6 * kFrame) << "a frame or so per step beyond the tile durations";
    for (const glm::vec3& p : positions) {
        EXPECT_FLOAT_EQ(p.x, 3.0f);
    }
}

TEST_F(PathWalk, ACornerCurvesTowardsTheTileCentreWithFullTightness) {
    Walk(heroine, {{1, 1}, {2, 1}, {2, 2}});
    float closest = 10.0f;
    for (const glm::vec3& p : positions) {
        closest = std::min(closest, glm::distance(p, glm::vec3(2.0f, 0.0f, 1.0f)));
    }
    EXPECT_LT(closest, 0.1f);
    EXPECT_EQ(heroine->transform()->position(), glm::vec3(2.0f, 0.0f, 2.0f));
}

TEST_F(PathWalk, WithoutTightnessACornerIsCutStraight) {
    heroine->SetPathCornerTightness(-3.0f);  // clamped to 0
    Walk(heroine, {{1, 1}, {2, 1}, {2, 2}});
    int onCorner = 0;
    for (const glm::vec3& p : positions) {
        if (p.x > 1.5f && p.z < 1.5f && p.z > 1.0f) {
            ++onCorner;
            EXPECT_NEAR(p.x - p.z, 0.5f, 1e-4f) << "on the diagonal between the edge midpoints";
        }
    }
    EXPECT_GT(onCorner, 3);
}

TEST_F(PathWalk, WithSnappingACornerIsTwoStraightHalfMoves) {
    heroine->SetCornerSnapping(true);
    std::vector<glm::vec3> directions;
    heroine->OnChangeRotation.Add([&](glm::vec3 direction, float) { directions.push_back(direction); });
    Walk(heroine, {{1, 1}, {2, 1}, {2, 2}});
    for (const glm::vec3& p : positions) {
        const bool onIncomingAxis = p.z == 1.0f;
        const bool onOutgoingAxis = p.x == 2.0f || p.x <= 1.5f;
        EXPECT_TRUE(onIncomingAxis || onOutgoingAxis) << p.x << ", " << p.z;
    }
    EXPECT_EQ(directions, (std::vector<glm::vec3>{{1, 0, 0}, {0, 0, 1}, {0, 0, 1}}))
        << "the turn is announced at the corner";
}

TEST_F(PathWalk, ASlowTrapEndsAnOpponentsWalkOnItsTile) {
    virel::SlowTrap* trap = PlaceTrap({4, 3});
    engine::Ref<virel::SlowTrap> watched(trap);
    std::vector<TilePos> reported;
    Walk(opponent, {{4, 6}, {4, 5}, {4, 4}, {4, 3}, {4, 2}}, [&](TilePos tile) { reported.push_back(tile); });
    EXPECT_EQ(reported, (std::vector<TilePos>{{4, 3}})) << "the trap on the fourth tile";
    EXPECT_EQ(opponent->transform()->position(), glm::vec3(4.0f, 0.0f, 3.0f));
    Frames(1);
    EXPECT_FALSE(watched) << "a sprung trap leaves the board";
}

TEST_F(PathWalk, ATrapOnTheStartTileKeepsThePawnThereAndIsReported) {
    PlaceTrap({4, 6});
    std::vector<TilePos> reported;
    Walk(opponent, {{4, 6}, {4, 5}, {4, 4}}, [&](TilePos tile) { reported.push_back(tile); });
    EXPECT_EQ(reported, (std::vector<TilePos>{{4, 6}}));
    EXPECT_EQ(opponent->transform()->position(), glm::vec3(4.0f, 0.0f, 6.0f));
}

TEST_F(PathWalk, ATrapOnTheLastTileIsStillReported) {
    PlaceTrap({4, 4});
    std::vector<TilePos> reported;
    Walk(opponent, {{4, 6}, {4, 5}, {4, 4}}, [&](TilePos tile) { reported.push_back(tile); });
    EXPECT_EQ(reported, (std::vector<TilePos>{{4, 4}}));
}

TEST_F(PathWalk, SlowTrapsDoNotCatchThePlayersPawns) {
    PlaceTrap({3, 2});
    std::vector<TilePos> reported;
    Walk(heroine, {{3, 1}, {3, 2}, {3, 3}}, [&](TilePos tile) { reported.push_back(tile); });
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(heroine->transform()->position(), glm::vec3(3.0f, 0.0f, 3.0f));
    EXPECT_EQ(virel::SlowTrap::ActiveTraps().size(), 1u);
}

TEST_F(PathWalk, AnEmptyPathRaisesBothMovementNotices) {
    std::vector<bool> moving;
    heroine->OnMovementChanged.Add([&](bool on) { moving.push_back(on); });
    engine::Coroutine walk = heroine->StartCoroutine(heroine->MoveAlongPath({}, nullptr));
    EXPECT_FALSE(walk.IsRunning());
    EXPECT_EQ(moving, (std::vector<bool>{true, false}));
}

TEST_F(PathWalk, APausedGameHoldsThePawnWhereItIs) {
    engine::Coroutine walk = heroine->StartCoroutine(heroine->MoveAlongPath({{3, 1}, {3, 2}, {3, 3}}, nullptr));
    Frames(10);
    // The speed manager owns the time scale in a match: pause through it.
    virel::GameSpeedManager* speed = kestrel::Service<virel::GameSpeedManager>::Instance();
    ASSERT_NE(speed, nullptr);
    speed->PauseGame();
    Frames(1);
    const glm::vec3 held = heroine->transform()->position();
    Frames(60);
    EXPECT_EQ(heroine->transform()->position(), held);
    EXPECT_TRUE(walk.IsRunning());
    speed->UnpauseGame();
    EXPECT_TRUE(RunUntil([&] { return !walk.IsRunning(); }, 120));
    EXPECT_EQ(heroine->transform()->position(), glm::vec3(3.0f, 0.0f, 3.0f));
}

} // namespace
