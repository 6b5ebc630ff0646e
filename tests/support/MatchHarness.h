#pragma once
// A headless match: a level scene (its LevelData from JSON fields or a shipped
// level file) with the shipped match scene loaded on top, optional global
// services (save record, run manager, analytics) kept across scene loads, and
// a journal of the match's turn events, so that a test of the match flow is a
// few lines:
//
//     AddSaveService();
//     ASSERT_TRUE(LoadMatchAsset("OpenField"));   // data/levels/OpenField.json
//     ASSERT_TRUE(StartMatch());
//     ASSERT_TRUE(EndTurnAndWait());
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/io/Json.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "tests/support/TestSupport.h"

namespace virel {
class AnalyticsService;
class BoardManager;
class MatchManager;
class PawnHandler;
class RunManager;
class SaveGameManager;
class TeamManager;
} // namespace virel

namespace vtest {

class MatchHarness : public EngineTest {
protected:
    static constexpr const char* kLevelScene = "HarnessLevel";

    void SetUp() override;
    void TearDown() override;

    // A save service with a fresh record whose run stands in chapter 1 (tutorial done), or chapter 0.
    virel::SaveGameManager* AddSaveService(bool tutorialCompleted = true);
    virel::RunManager* AddRunService();
    // Records every analytics event name in `analyticsEvents`.
    virel::AnalyticsService* AddAnalyticsService();

    // Loads the level scene and the match scene, then runs frames until the match's start
    // routine has finished. False when the services are missing or the start never finished.
    bool LoadMatch(const engine::Json& levelFields);
    bool LoadMatchAsset(const std::string& levelAsset);
    // What the loadout screen does: StartMatch, then frames until the player's first turn started.
    bool StartMatch();
    // Frames (1/60 s) until the predicate holds; false after maxFrames.
    bool RunUntil(const std::function<bool()>& predicate, int maxFrames = 600);
    // Ends the active team's turn and runs until the other team's turn has started.
    bool EndTurnAndWait();
    // Hit points to 0 through the pawn's setter, then frames until its knock-out has completed.
    bool KnockOut(virel::PawnHandler* pawn);

    // A box collider of the environment layer (bounciness 0.6), e.g. a wall a test needs.
    static engine::GameObject* AddBox(const glm::vec3& center, const glm::vec3& size);

    std::vector<virel::PawnHandler*> TeamOf(virel::Team team) const;
    virel::PawnHandler* FirstOf(virel::Team team) const;

    virel::MatchManager* match = nullptr;
    virel::BoardManager* board = nullptr;
    virel::TeamManager* teams = nullptr;
    virel::SaveGameManager* save = nullptr;
    virel::RunManager* run = nullptr;
    // "SceneLoaded new", "IntroStarted", "MatchStarted new", "PreEnd Team1", "Ended Team1", "Started Team2",
    // "Eliminated Team2", "Concluded Team1", "OutroComplete", "Reset", in the order they were raised.
    std::vector<std::string> events;
    std::vector<std::string> analyticsEvents;
    // More objects of the level scene (scene-file object descriptions), built after the level.
    engine::Json extraLevelObjects = engine::Json::array();

private:
    engine::GameObject* Services();
    void Journal();

    engine::GameObject* _services = nullptr;
};

} // namespace vtest
