#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "app/AppOptions.h"
#include "app/MatchLauncher.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/io/Resources.h"
#include "engine/physics/Physics.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Pathfinding/Pathfinding.h"
#include "game/Core/Throwing/ThrowHelper.h"
#include "tests/support/TestSupport.h"

namespace vtest {
namespace {

class MatchLauncherTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        virel::Pathfinding::Data.Reset();
        virel::MatchManager::UseTestPlayersForNextMatch = false;
    }
    void TearDown() override {
        EngineTest::TearDown();
        virel::Pathfinding::Data.Reset();
        virel::AbilityEvents::ClearAllListeners();
    }
};

TEST_F(MatchLauncherTest, TheScriptedLevelScenesArePlayableByTheirNameBesideTheMaps) {
    const std::vector<std::string> levels = app::PlayableLevels();
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
    EXPECT_EQ(std::adjacent_find(levels.begin(), levels.end()), levels.end()) << "each once";
    for (const char* name : {"OpenField", "Boss_Sun", "MumWave1", "ChapterIntro_Rooftops", "C0_Stage3"}) {
        EXPECT_NE(std::find(levels.begin(), levels.end(), name), levels.end()) << name;
    }
    for (const std::string& level : levels) {
        EXPECT_TRUE(engine::SceneManager::SceneExists(app::LevelSceneName(level))) << level;
    }
    std::string error;
    EXPECT_FALSE(app::CheckLevel("Boss_Nobody", levels, &error));
}

TEST_F(MatchLauncherTest, EveryShippedLevelHasASceneHoldingIt) {
    const std::vector<std::string> levels = app::ShippedLevels();
    ASSERT_NE(std::find(levels.begin(), levels.end(), "OpenField"), levels.end());
    EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
    for (const std::string& level : levels) {
        const std::string scene = app::LevelSceneName(level);
        ASSERT_TRUE(engine::SceneManager::SceneExists(scene)) << scene;
        engine::SceneManager::LoadScene(scene);
        Frames(1);
        auto* data = engine::FindObjectOfType<virel::LevelData>();
        ASSERT_NE(data, nullptr) << scene;
        const std::optional<engine::Json> asset = engine::Resources::LoadJson("levels/" + level);
        ASSERT_TRUE(asset && asset->is_object()) << level;
        EXPECT_EQ(data->PlayerStartTiles.size(), (*asset)["PlayerStartTiles"].size()) << level;
        EXPECT_EQ(data->BallTiles.size(), (*asset)["BallTiles"].size()) << level;

        // The scene draws the level's pillars and walls: one object on each, and nothing else.
        std::set<std::pair<std::string, std::pair<int, int>>> expected, drawn;
        for (const virel::TilePos& tile : data->BlockedTiles) {
            expected.insert({"BlockedTile", {tile.x * 2, tile.y * 2}});
        }
        for (const virel::TilePos& tile : data->GuttersSouth) {
            expected.insert({"GutterWall", {tile.x * 2, tile.y * 2 - 1}});
        }
        for (const virel::TilePos& tile : data->GuttersWest) {
            expected.insert({"GutterWall", {tile.x * 2 - 1, tile.y * 2}});
        }
        for (engine::Transform* group : data->transform()->children()) {
            for (engine::Transform* item : group->children()) {
                const glm::vec3 at = item->position() * 2.0f;
                drawn.insert({item->gameObject()->name(), {static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.z))}});
            }
        }
        EXPECT_EQ(drawn, expected) << level;
        engine::SceneManager::UnloadSceneAsync(scene);
        Frames(1);
    }
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

TEST_F(MatchLauncherTest, PillarsStopThrowsAndLowWallsStopOnlyLowBalls) {
    engine::SceneManager::LoadScene(app::LevelSceneName("StonePillars"));
    Frames(1);
    // A pillar stands on (2, 2); column 3 is open.
    EXPECT_TRUE(virel::ThrowHelper::DoesThrowLineHitEnvironment(virel::TilePos(2, 0), virel::TilePos(2, 4)));
    EXPECT_FALSE(virel::ThrowHelper::DoesThrowLineHitEnvironment(virel::TilePos(3, 0), virel::TilePos(3, 4)));

    engine::SceneManager::LoadScene(app::LevelSceneName("WalledCorridors"));
    Frames(1);
    // A wall runs along the south side of (0, 4): a throw passes over it, a rolling ball does not.
    EXPECT_FALSE(virel::ThrowHelper::DoesThrowLineHitEnvironment(virel::TilePos(0, 6), virel::TilePos(0, 2)));
    EXPECT_TRUE(engine::Physics::Raycast(glm::vec3(0.0f, 0.2f, 6.0f), glm::vec3(0.0f, 0.0f, -1.0f), 4.0f,
                                         virel::ThrowHelper::EnvironmentLayerMask));
    EXPECT_FALSE(engine::Physics::Raycast(glm::vec3(2.0f, 0.2f, 6.0f), glm::vec3(0.0f, 0.0f, -1.0f), 4.0f,
                                          virel::ThrowHelper::EnvironmentLayerMask))
        << "nothing crosses column 2";
}

TEST_F(MatchLauncherTest, HeadlessMatchLogsItsFlowAndStartsTheFirstTurn) {
    app::MatchLauncher launcher;
    app::MatchLauncher::LoadMatch("StonePillars");
    Frames(1);
    auto* level = engine::FindObjectOfType<virel::LevelData>();
    ASSERT_NE(level, nullptr);
    const std::optional<engine::Json> asset = engine::Resources::LoadJson("levels/StonePillars");
    ASSERT_TRUE(asset);
    EXPECT_EQ(level->PlayerStartTiles.size(), (*asset)["PlayerStartTiles"].size());
    Frames(60);
    const std::vector<std::string> lines = _log.Of(engine::LogType::Log);
    EXPECT_TRUE(AnyContains(lines, "match set up: new match"));
    EXPECT_TRUE(AnyContains(lines, "match started"));
    EXPECT_TRUE(AnyContains(lines, "turn started: Team1"));
    EXPECT_FALSE(AnyContains(lines, "turn started: Team2"));
    EXPECT_TRUE(_log.errors().empty()) << _log.errors().front();
}

TEST_F(MatchLauncherTest, GoneLauncherNoLongerStartsTheMatch) {
    {
        app::MatchLauncher launcher;
    }
    app::MatchLauncher::LoadMatch("OpenField");
    Frames(60);
    EXPECT_FALSE(AnyContains(_log.Of(engine::LogType::Log), "turn started"));
    ASSERT_TRUE(kestrel::Service<virel::MatchManager>::IsValid());
    EXPECT_EQ(kestrel::Service<virel::MatchManager>::Instance()->CurrentState(), virel::MatchManager::State::Intro);
}

} // namespace
} // namespace vtest
