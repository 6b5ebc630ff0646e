// The shipped wave challenges played through, and the spawner that puts the
// new waves on free tiles only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/io/Resources.h"
#include "game/Core/BoardItems/HealingTile.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/LevelScripts/BaseLevelScript.h"
#include "kestrel/core/Service.h"
#include "game/LevelScripts/MidMatchSpawner.h"
#include "game/MetaGame/SaveGameManager.h"
#include "tests/support/MatchHarness.h"

namespace {

using virel::CharacterTypes;
using virel::MatchManager;
using virel::MidMatchSpawner;
using virel::PawnHandler;
using virel::Team;
using virel::TilePos;

// The fixture turns a shipped scene file into a harness match. LoadScene hands the Level object's
// fields to LoadMatch and queues the other objects, so the spawners and banners exist once the
// level is up. Tests then knock out Team2 and step frames until the next wave shows on the board.
// LoadScene has to succeed before the helpers below are used, because they read the loaded board
// and teams.
class ChallengeWaves : public vtest::MatchHarness {
protected:
    // The level scene as shipped: its LevelData fields for the harness, every other object as it stands.
    bool LoadScene(const std::string& sceneName) {
        AddSaveService();
        std::optional<engine::Json> scene = engine::Resources::LoadJson("scenes/" + sceneName);
        // A scene that can't be loaded ends here, before anything is queued in extraLevelObjects.
        if (!scene) {
            return false;
        }
        engine::Json levelFields;
        for (const engine::Json& object : (*scene)["objects"]) {
            // An object without a name falls back to an empty string and is kept as an extra
            // object. The level fields are read from the first component, so the level data must
            // stay first on the Level object.
            if (object.value("name", "") == "Level") {
                levelFields = object["components"][0]["fields"];
            } else {
                // Objects are appended and the list is not emptied here. A test that loads a
                // second scene must reset it first.
                extraLevelObjects.push_back(object);
            }
        }
        return LoadMatch(levelFields);
    }
    static MidMatchSpawner* Spawner(const char* name) {
        engine::GameObject* object = engine::GameObject::Find(name);
        return object ? object->GetComponent<MidMatchSpawner>() : nullptr;
    }
    // The types keep the order of TeamOf, so comparing the result with a vector checks spawn order
    // as well as membership.
    std::vector<CharacterTypes> Team2Types() const {
        std::vector<CharacterTypes> types;
        for (PawnHandler* pawn : TeamOf(Team::Team2)) {
            types.push_back(pawn->CharacterType);
        }
        return types;
    }
    // Stops at the first pawn that can't be knocked out, which is why callers assert the result.
    // An empty team returns true.
    bool KnockOutTeam2() {
        for (PawnHandler* pawn : TeamOf(Team::Team2)) {
            if (!KnockOut(pawn)) {
                return false;
            }
        }
        return true;
    }
    // Empty tile slots are skipped before the cast. The two iterators come from separate calls, so
    // the count relies on both calls giving the same container.
    int HealingTiles() const {
        return static_cast<int>(std::count_if(board->ActivatableTiles().begin(), board->ActivatableTiles().end(),
                                              [](const auto& tile) { return tile && dynamic_cast<virel::HealingTile*>(tile.get()); }));
    }
};

TEST_F(ChallengeWaves, ThreeWavesMustBeBeatenBeforeThePlayerWins) {
    ASSERT_TRUE(LoadScene("Level_ChallengeWaves_Forest"));
    ASSERT_TRUE(StartMatch());
    PawnHandler* player = FirstOf(Team::Team1);
    engine::GameObject* wave1Banners = nullptr;
    engine::GameObject* wave2Banners = nullptr;
    for (engine::GameObject* root : virel::MatchManager::GetLevelScene()->GetRootGameObjects()) {
        if (root->name() == "Wave1Banners") {
            wave1Banners = root;
        } else if (root->name() == "Wave2Banners") {
            wave2Banners = root;
        }
    }
    ASSERT_TRUE(wave1Banners && wave2Banners);

    const int healingAtStart = HealingTiles();
    // With the points at zero, the later comparison with MaxAP proves a refill. A pawn that had
    // not spent anything would pass it regardless.
    player->SetAP(0);
    ASSERT_TRUE(KnockOutTeam2());
    // A few frames give the match time to conclude wrongly before its state is checked.
    Frames(5);
    EXPECT_NE(match->CurrentState(), MatchManager::State::Concluded) << "wave 1 does not end the match";
    // The team was just emptied, so a size of two means wave 2 has arrived. The limit of 600
    // frames is ten seconds at 60 frames per second.
    ASSERT_TRUE(RunUntil([&] { return TeamOf(Team::Team2).size() == 2; }, 600));
    EXPECT_EQ(Team2Types(), (std::vector<CharacterTypes>{CharacterTypes::KidForest, CharacterTypes::KidForestSprinter}));
    EXPECT_EQ(player->AP(), player->MaxAP()) << "the player's pawns start the wave with full action points";
    EXPECT_EQ(HealingTiles(), healingAtStart + 1);
    // The banners are compared after input returns, when the wave change has run its course.
    ASSERT_TRUE(RunUntil([] { return !virel::VirelInput::ShouldDisableInput(); }, 300));
    EXPECT_FALSE(wave1Banners->activeSelf());
    EXPECT_TRUE(wave2Banners->activeSelf());
    // The index may be stored slightly after input returns, hence the ten extra frames.
    EXPECT_TRUE(RunUntil([&] { return save->LevelScriptRoutineIndex() == 1; }, 10)) << "wave 2 is saved";

    ASSERT_TRUE(KnockOutTeam2());
    Frames(5);
    EXPECT_NE(match->CurrentState(), MatchManager::State::Concluded) << "wave 2 does not end the match";
    ASSERT_TRUE(RunUntil([&] { return TeamOf(Team::Team2).size() == 3; }, 600));
    EXPECT_EQ(Team2Types(), (std::vector<CharacterTypes>{CharacterTypes::BigShotForest, CharacterTypes::KidForest,
                                                         CharacterTypes::KidForestSprinter}));
    // Returned input is not enough here. Victory must also be allowed again, or knocking out the
    // last wave could not conclude the match.
    ASSERT_TRUE(RunUntil([&] { return !virel::VirelInput::ShouldDisableInput() && !match->DisallowPlayerVictory(); }, 300));

    ASSERT_TRUE(KnockOutTeam2());
    ASSERT_TRUE(RunUntil([&] { return match->CurrentState() == MatchManager::State::Concluded; }, 300));
    EXPECT_EQ(match->WinningTeam(), Team::Team1);
    EXPECT_FALSE(virel::VirelInput::ShouldDisableInput());
}

TEST_F(ChallengeWaves, EveryShippedWaveSceneLoadsItsSpawnersAndOpponents) {
    for (const char* scene : {"Level_ChallengeWaves_Forest", "Level_ChallengeWaves_Street"}) {
        SCOPED_TRACE(scene);
        vtest::LogRecorder log;
        // Without this reset the Street pass would also load the Forest objects, including
        // spawners with the same names.
        extraLevelObjects = engine::Json::array();
        ASSERT_TRUE(LoadScene(scene));
        for (const char* spawner : {"SpawnerWave2", "SpawnerWave3", "SpawnerHealing"}) {
            ASSERT_NE(Spawner(spawner), nullptr) << spawner;
            EXPECT_GE(Spawner(spawner)->GetVacantSpawnPoints(3).size(), 3u) << spawner;
        }
        EXPECT_EQ(log.errors(), std::vector<std::string>{});
    }
}

// Puts one bare spawner on the plain OpenField board. It has no points from a scene file, so each
// test sets its own list.
class MidMatchSpawning : public vtest::MatchHarness {
protected:
    void SetUp() override {
        MatchHarness::SetUp();
        AddSaveService();
        // The spawner is queued in the same shape as a scene object and must be queued before the
        // load, or Find has nothing to return.
        extraLevelObjects.push_back({{"name", "Spawner"}, {"components", {{{"type", "MidMatchSpawner"}}}}});
        ASSERT_TRUE(LoadMatchAsset("OpenField"));
        spawner = engine::GameObject::Find("Spawner")->GetComponent<MidMatchSpawner>();
    }
    MidMatchSpawner* spawner = nullptr;
};

// The first three of six points are blocked, two by enemies and one by a healing tile. The boss
// therefore takes the fourth, (5, 5), and now blocks it himself, which leaves (6, 5) and (7, 5)
// for the escort in list order.
TEST_F(MidMatchSpawning, SkipsOccupiedTilesAndKeepsListOrder) {
    const TilePos enemyA = TeamOf(Team::Team2).at(0)->MapPos();
    const TilePos enemyB = TeamOf(Team::Team2).at(1)->MapPos();
    ASSERT_NE(board->AddHealingTileToBoard({0, 4}), nullptr);
    spawner->SetSpawnPoints({enemyA, enemyB, {0, 4}, {5, 5}, {6, 5}, {7, 5}});
    PawnHandler* boss = spawner->SpawnAtVacantPoint(CharacterTypes::BigShotForest, Team::Team2);
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->MapPos(), TilePos(5, 5)) << "pawns and healing tiles block a spawn point";
    const std::vector<PawnHandler*> escort = spawner->SpawnAtVacantPoints(CharacterTypes::KidForest, 2, Team::Team2);
    ASSERT_EQ(escort.size(), 2u);
    EXPECT_EQ(escort[0]->MapPos(), TilePos(6, 5));
    EXPECT_EQ(escort[1]->MapPos(), TilePos(7, 5));
}

// One of two points is taken, so a request for three pawns yields one, at (6, 5). That pawn fills
// the last point, and the next pawn and the healing tile both come back null.
TEST_F(MidMatchSpawning, FullBoardSpawnsNothingOnTopOfAnything) {
    const TilePos enemyA = TeamOf(Team::Team2).at(0)->MapPos();
    spawner->SetSpawnPoints({enemyA, {6, 5}});
    const std::size_t before = teams->GetAllActivePawns().size();
    vtest::LogRecorder log;
    const std::vector<PawnHandler*> spawned = spawner->SpawnAtVacantPoints(CharacterTypes::KidForest, 3, Team::Team2);
    ASSERT_EQ(spawned.size(), 1u) << "only the one free point is used";
    EXPECT_EQ(spawned[0]->MapPos(), TilePos(6, 5));
    EXPECT_EQ(spawner->SpawnAtVacantPoint(CharacterTypes::KidForest, Team::Team2), nullptr);
    EXPECT_EQ(spawner->SpawnHealingTileAtVacantPoint(), nullptr);
    EXPECT_EQ(teams->GetAllActivePawns().size(), before + 1);
    // The search compares whole messages, so a change in the wording of this error breaks the
    // test.
    const std::vector<std::string> errors = log.errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), "Couldn't find the required amount of vacant spawn points"),
              errors.end());
}

} // namespace

namespace {

TEST_F(ChallengeWaves, AWaveChangeBlinksThroughTheInterfaceScenesTransition) {
    vtest::LogRecorder log;
    ASSERT_TRUE(LoadScene("Level_ChallengeWaves_Forest"));
    ASSERT_TRUE(StartMatch());
    ASSERT_TRUE(kestrel::Service<virel::TransitionManager>::IsValid())
        << "the match scene's interface brings the transition service";
    auto* transitions = kestrel::Service<virel::TransitionManager>::Instance();
    FirstOf(Team::Team1)->SetAP(0);
    ASSERT_TRUE(KnockOutTeam2());
    // The blink can start and finish before both new pawns are counted. The flag therefore
    // remembers any frame with a running transition, where one look after the wait could miss it.
    bool blinked = false;
    ASSERT_TRUE(RunUntil([&] {
        blinked = blinked || transitions->IsTransitioning();
        return TeamOf(Team::Team2).size() == 2;
    }, 600));
    EXPECT_TRUE(blinked) << "the eyes closed over the wave change";
    // Well inside the script's timeout: the transition reported back instead of being waited out.
    ASSERT_TRUE(RunUntil([] { return !virel::VirelInput::ShouldDisableInput(); },
                         static_cast<int>(virel::BaseLevelScript::BlinkTimeoutSeconds * 60.0f)));
    // Finishing within the frame limit alone does not show that the transition reported back, so
    // the log must also be free of the script's warning about it.
    for (const std::string& warning : log.Of(engine::LogType::Warning)) {
        EXPECT_EQ(warning.find("blink transition did not play"), std::string::npos) << warning;
    }
}

} // namespace
