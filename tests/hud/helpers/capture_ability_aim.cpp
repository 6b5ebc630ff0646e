// capture_ability_aim <png> [<selected png>] : draws a match on the open field in a window (SDL_VIDEODRIVER=offscreen
// works), selects the grappling-hook pawn by a simulated touch, switches its ability on with the HUD's
// button, pulls back from the pawn to aim it and writes the screen, finger still down, to <png>.
#include "tests/support/HelperProgram.h"
#include <cstdio>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/Camera.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Window.h"
#include "engine/render/gl/RenderSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Utils/UIButton.h"

namespace {

using vtest::helper::RunUntil;
using vtest::helper::ScreenOf;
using vtest::helper::CentreOf;

using virel::Team;

int Fail(const char* step) {
    std::fprintf(stderr, "capture_ability_aim: %s\n", step);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: capture_ability_aim <png> [<selected png>]\n");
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
        save->CreateNewSaveData(false);
        save->saveData()->RunShufflerData.ChapterIndex = 1;
        save->Lineup() = {virel::CharacterTypes::Virel, virel::CharacterTypes::Zor};

        const engine::Json level = {{"name", "Level"},
                                    {"components", {{{"type", "LevelData"}, {"fields", {{"_levelAsset", "OpenField"}}}}}}};
        engine::SceneManager::RegisterBuilder("CaptureLevel", [level](engine::Scene& scene) {
            engine::Templates::Build(level, "capture level", nullptr, &scene);
        });
        engine::SceneManager::LoadScene("CaptureLevel", engine::LoadSceneMode::Single);
        engine::SceneManager::LoadScene("MatchScene", engine::LoadSceneMode::Additive);
        if (!RunUntil(engine, [] { return kestrel::Service<virel::MatchManager>::IsValid() &&
                                          kestrel::Service<virel::MatchManager>::Instance()->IsSetupFullyCompleted; },
                      120)) {
            return Fail("the match never set up");
        }
        virel::MatchManager* match = kestrel::Service<virel::MatchManager>::Instance();
        virel::TeamManager* teams = kestrel::Service<virel::TeamManager>::Instance();
        match->StartMatch();
        if (!RunUntil(engine, [&] { return match->CurrentState() == virel::MatchManager::State::Match &&
                                           !match->IsTurnChangeInProgress && match->CurrentActiveTeam() == Team::Team1 &&
                                           kestrel::Service<virel::CanvasManager>::IsValid(); },
                      600)) {
            return Fail("the player's first turn never started");
        }
        engine.RunFrames(90, 1.0f / 60.0f);
        auto* hud = dynamic_cast<virel::MatchHudCanvas*>(kestrel::Service<virel::CanvasManager>::Instance()->MatchHudCanvas());
        virel::PawnHandler* hooker = nullptr;
        for (virel::PawnHandler* pawn : teams->GetTeamList(Team::Team1)) {
            if (pawn->CharacterType == virel::CharacterTypes::Zor) {
                hooker = pawn;
            }
        }
        if (hud == nullptr || hooker == nullptr) {
            return Fail("no HUD or no grappling-hook pawn");
        }
        engine::InputSimulator sim;
        sim.AddTouchscreen();
        engine.RunFrames(1, 1.0f / 60.0f);
        auto tap = [&](glm::vec2 at) {
            sim.BeginTouch(1, at);
            engine.RunFrames(1, 1.0f / 60.0f);
            sim.EndTouch(1, at);
            engine.RunFrames(1, 1.0f / 60.0f);
        };
        tap(ScreenOf(hooker->transform()->position()));
        engine.RunFrames(20, 1.0f / 60.0f);
        if (!hud->AbilityUseButton()->gameObject()->activeInHierarchy()) {
            return Fail("the ability button does not offer the hook");
        }
        // A second file gets the selected pawn with its ability button, before the aim.
        if (argc > 2 && !engine::ScreenCapture::CaptureToPng(argv[2])) {
            return Fail("the screen could not be written");
        }
        tap(CentreOf(hud->AbilityUseButton()));
        engine.RunFrames(10, 1.0f / 60.0f);
        // Pulled back and a little to the side, aiming up the board towards the opponents.
        const glm::vec3 start = hooker->transform()->position();
        const glm::vec2 from = ScreenOf(start);
        const glm::vec2 to = ScreenOf(start + glm::vec3(0.25f, 0.0f, -2.0f));
        sim.BeginTouch(1, from);
        engine.RunFrames(1, 1.0f / 60.0f);
        for (int i = 1; i <= 30; ++i) {
            sim.MoveTouch(1, from + (to - from) * (static_cast<float>(i) / 30.0f));
            engine.RunFrames(1, 1.0f / 60.0f);
        }
        for (int i = 0; i < 40; ++i) {
            sim.MoveTouch(1, to);
            engine.RunFrames(1, 1.0f / 60.0f);
        }
        if (!engine::ScreenCapture::CaptureToPng(argv[1])) {
            status = Fail("the screen could not be written");
        }
        sim.EndTouch(1, to);
        engine.RunFrames(1, 1.0f / 60.0f);
    }
    engine::Window::Close();
    return status;
}
