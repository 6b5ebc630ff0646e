// capture_loadout <ally.png> <heroine.png> <map.png> : draws a story match's loadout in a
// window (SDL_VIDEODRIVER=offscreen works) for a nightmare run with three recruits, one of
// them knocked out, and writes the ally page, the heroine's page and the map overview
// with an opponent chosen.
#include "tests/support/HelperProgram.h"
#include <cstdio>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Window.h"
#include "engine/render/gl/RenderSystem.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/NightmareData.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Loadout/MatchIntroCanvas.h"
#include "game/UI/Manager/CanvasManager.h"

namespace {

using vtest::helper::RunUntil;

using virel::CharacterTypes;

int Fail(const char* step) {
    std::fprintf(stderr, "capture_loadout: %s\n", step);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: capture_loadout <ally.png> <heroine.png> <map.png>\n");
        return 2;
    }
    std::string reason;
    if (!engine::Window::Open("Virel", 1280, 720, &reason)) {
        return Fail(reason.c_str());
    }
    int status = 0;
    {
        engine::Engine engine;
        engine.CreateSystem<engine::RenderSystem>();
        engine::GameObject* services = engine::GameObject::Create("GlobalServices");
        engine::DontDestroyOnLoad(services);
        auto* save = services->AddComponent<virel::SaveGameManager>();
        services->AddComponent<virel::RunManager>();
        save->CreateNewSaveData(false);
        save->saveData()->RunShufflerData.ChapterIndex = 3;
        save->Roster() = {CharacterTypes::Lu, CharacterTypes::Sun, CharacterTypes::James};
        save->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu, CharacterTypes::James};
        save->GetAcquiredVirelAbilities() = {virel::AbilityTypes::PowerShot, virel::AbilityTypes::Teleport};
        save->SetVirelAbility(virel::AbilityTypes::PowerShot);
        save->saveData()->NightmareRun = true;
        save->saveData()->NightmareRunData.emplace();
        virel::NightmareData* nightmare = save->GetNightmareData();
        nightmare->AddEntry(CharacterTypes::Virel, 2);
        nightmare->AddEntry(CharacterTypes::Lu, 1);
        nightmare->AddEntry(CharacterTypes::Sun, 0);
        nightmare->AddEntry(CharacterTypes::James, 3);

        const engine::Json level = {{"name", "Level"},
                                    {"components", {{{"type", "LevelData"}, {"fields", {{"_levelAsset", "OpenField"}}}}}}};
        engine::SceneManager::RegisterBuilder("CaptureLevel", [level](engine::Scene& scene) {
            engine::Templates::Build(level, "capture level", nullptr, &scene);
        });
        engine::SceneManager::LoadScene("CaptureLevel", engine::LoadSceneMode::Single);
        engine::SceneManager::LoadScene("MatchScene", engine::LoadSceneMode::Additive);
        virel::MatchIntroCanvas* intro = nullptr;
        if (!RunUntil(engine, [&] {
                if (!kestrel::Service<virel::CanvasManager>::IsValid()) {
                    return false;
                }
                intro = dynamic_cast<virel::MatchIntroCanvas*>(
                    kestrel::Service<virel::CanvasManager>::Instance()->CurrentScreenCanvas());
                return intro != nullptr;
            }, 300)) {
            return Fail("the loadout never showed");
        }
        intro->SetState(virel::MatchIntroCanvas::State::AllySelect);
        engine.RunFrames(30, 1.0f / 60.0f);
        if (!engine::ScreenCapture::CaptureToPng(argv[1])) {
            status = Fail("the ally page could not be written");
        }
        intro->SetState(virel::MatchIntroCanvas::State::VirelLoadout);
        engine.RunFrames(30, 1.0f / 60.0f);
        if (!engine::ScreenCapture::CaptureToPng(argv[2])) {
            status = Fail("the heroine's page could not be written");
        }
        intro->SetState(virel::MatchIntroCanvas::State::MapOverview);
        engine.RunFrames(2, 1.0f / 60.0f);
        const std::vector<virel::PawnHandler*> opponents =
            kestrel::Service<virel::TeamManager>::Instance()->GetTeamList(virel::Team::Team2);
        if (opponents.empty()) {
            return Fail("no opponent on the board");
        }
        opponents.front()->SetHP(opponents.front()->MaxHP() - 1);
        kestrel::Service<virel::BoardManager>::Instance()->SetSelectedCharacter(opponents.front());
        engine.RunFrames(30, 1.0f / 60.0f);
        if (!engine::ScreenCapture::CaptureToPng(argv[3])) {
            status = Fail("the map overview could not be written");
        }
    }
    engine::Window::Close();
    return status;
}
