// The first process of the resume test: play_until_killed <persistent folder>.
// Signs in offline, starts a run, plays into a story match on the open field
// (an opponent hit, the heroine moved), waits until the save manager has
// written the match to slot 0, prints the board as snapshot JSON and "SAVED",
// then keeps the player's turn going, asking for saves every frame, until it is
// killed.
#include "tests/support/HelperProgram.h"
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/io/Application.h"
#include "engine/io/PlayerPrefs.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "kestrel/cloud/CloudConfig.h"
#include "kestrel/cloud/CloudService.h"
#include "kestrel/cloud/OfflineConfig.h"

namespace {

using vtest::helper::RunUntil;

using virel::Team;

int Fail(const char* step) {
    std::fprintf(stderr, "play_until_killed: %s\n", step);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: play_until_killed <persistent folder>\n");
        return 2;
    }
    engine::Application::SetPersistentDataPath(argv[1]);
    engine::PlayerPrefs::Reload();
    engine::Engine engine;

    engine::GameObject* cloudObject = engine::GameObject::Create("Cloud");
    cloudObject->SetActive(false);
    auto* cloud = cloudObject->AddComponent<kestrel::CloudService>();
    auto config = std::make_shared<kestrel::CloudConfig>();
    config->platformConfig = std::make_shared<kestrel::OfflineConfig>();
    cloud->SetConfig(config);
    cloudObject->SetActive(true);
    engine::GameObject* services = engine::GameObject::Create("GlobalServices");
    engine::DontDestroyOnLoad(services);
    auto* save = services->AddComponent<virel::SaveGameManager>();
    engine.RunFrames(1, 1.0f / 60.0f);

    save->AuthenticateCloud(false);
    if (!RunUntil(engine, [&] { return save->IsReady(); }, 600)) {
        return Fail("the save record never became ready");
    }
    virel::RunShufflerSave cursor;
    cursor.ChapterIndex = 1;
    save->SaveLevelData(cursor);
    save->Lineup() = {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu};

    const engine::Json level = {{"name", "Level"},
                                {"components", {{{"type", "LevelData"}, {"fields", {{"_levelAsset", "OpenField"}}}}}}};
    engine::SceneManager::RegisterBuilder("ResumeLevel", [level](engine::Scene& scene) {
        engine::Templates::Build(level, "resume level", nullptr, &scene);
    });
    engine::SceneManager::LoadScene("ResumeLevel", engine::LoadSceneMode::Single);
    engine::SceneManager::LoadScene("MatchScene", engine::LoadSceneMode::Additive);
    if (!RunUntil(engine, [] { return kestrel::Service<virel::MatchManager>::IsValid() &&
                                      kestrel::Service<virel::MatchManager>::Instance()->IsSetupFullyCompleted; },
                  60)) {
        return Fail("the match never set up");
    }
    virel::MatchManager* match = kestrel::Service<virel::MatchManager>::Instance();
    virel::BoardManager* board = kestrel::Service<virel::BoardManager>::Instance();
    virel::TeamManager* teams = kestrel::Service<virel::TeamManager>::Instance();
    match->StartMatch();
    if (!RunUntil(engine, [&] { return match->CurrentState() == virel::MatchManager::State::Match &&
                                       !match->IsTurnChangeInProgress && match->CurrentActiveTeam() == Team::Team1; },
                  600)) {
        return Fail("the player's first turn never started");
    }

    virel::PawnHandler* opponent = teams->GetTeamList(Team::Team2).front();
    opponent->SetHP(opponent->HP() - 1);
    virel::PawnHandler* heroine = teams->GetTeamList(Team::Team1).front();
    engine::Coroutine move = board->StartCoroutine(board->MovePawnToTile(heroine, {3, 3}, false));
    const int writes = save->WriteCount();
    if (!RunUntil(engine, [&] { return !move.IsRunning() && !board->MovementOnBoardInProgress() &&
                                       save->WriteCount() > writes && !save->IsWriteRequested(); },
                  1200)) {
        return Fail("the moved board was never written");
    }
    const std::string board_json = virel::BoardManager::SnapShotToJson(board->CreateNewSnapShot());
    std::printf("%s\nSAVED\n", board_json.c_str());
    std::fflush(stdout);

    for (;;) {
        save->SaveCurrentState();
        engine.RunFrames(1, 1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}
