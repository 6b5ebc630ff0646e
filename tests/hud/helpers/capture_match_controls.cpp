// capture_match_controls <buttons png> <gamepad png> : draws a match on the courtyard in a window
// (SDL_VIDEODRIVER=offscreen works) with the button-based throw and camera controls switched on, selects the
// first pawn by a simulated touch and writes the screen to the first file; then switches to a simulated
// gamepad, chooses a move tile with its stick and writes the cursor and the prompts to the second.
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
#include "engine/input/Gamepad.h"
#include "game/Core/Input/VirelInput.h"
#include "game/MetaGame/SettingsPref.h"

namespace {

using vtest::helper::RunUntil;
using vtest::helper::ScreenOf;
using vtest::helper::CentreOf;

using virel::Team;

int Fail(const char* step) {
    std::fprintf(stderr, "capture_match_controls: %s\n", step);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: capture_match_controls <buttons png> <gamepad png>\n");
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
        virel::VirelInput::Bootstrap();
        engine::GameObject* services = engine::GameObject::Create("GlobalServices");
        engine::DontDestroyOnLoad(services);
        auto* save = services->AddComponent<virel::SaveGameManager>();
        save->CreateNewSaveData(false);
        save->saveData()->RunShufflerData.ChapterIndex = 1;
        save->Lineup() = {virel::CharacterTypes::Virel, virel::CharacterTypes::Zor};
        virel::SettingsPref::SetThrowControlType(virel::ThrowControlType::Buttons);
        virel::SettingsPref::SetCameraControlType(virel::CameraControlType::Buttons);

        const engine::Json level = {{"name", "Level"},
                                    {"components", {{{"type", "LevelData"}, {"fields", {{"_levelAsset", "Courtyard"}}}}}}};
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
        match->StartMatch();
        if (!RunUntil(engine, [&] { return match->CurrentState() == virel::MatchManager::State::Match &&
                                           !match->IsTurnChangeInProgress && match->CurrentActiveTeam() == Team::Team1 &&
                                           kestrel::Service<virel::CanvasManager>::IsValid(); },
                      600)) {
            return Fail("the player's first turn never started");
        }
        engine.RunFrames(90, 1.0f / 60.0f);
        virel::TeamManager* teams = kestrel::Service<virel::TeamManager>::Instance();
        virel::PawnHandler* first = teams->GetTeamList(Team::Team1).front();
        engine::InputSimulator sim;
        sim.AddTouchscreen();
        engine.RunFrames(1, 1.0f / 60.0f);
        sim.BeginTouch(1, ScreenOf(first->transform()->position()));
        engine.RunFrames(1, 1.0f / 60.0f);
        sim.EndTouch(1, ScreenOf(first->transform()->position()));
        engine.RunFrames(30, 1.0f / 60.0f);
        if (!engine::ScreenCapture::CaptureToPng(argv[1])) {
            status = Fail("the screen could not be written");
        }
        // The same turn with a gamepad: the cursor's move choice after one step of the stick.
        engine::Gamepad* pad = sim.AddGamepad("XInputController", true);
        virel::VirelInput::ForceGamepadModeForTests(true);
        engine.RunFrames(5, 1.0f / 60.0f);
        sim.Press(pad->buttonSouth());
        engine.RunFrames(1, 1.0f / 60.0f);
        sim.Release(pad->buttonSouth());
        engine.RunFrames(1, 1.0f / 60.0f);
        sim.Set(pad->leftStick(), glm::vec2(0.0f, 1.0f));
        engine.RunFrames(1, 1.0f / 60.0f);
        sim.Set(pad->leftStick(), glm::vec2(0.0f, 0.0f));
        engine.RunFrames(30, 1.0f / 60.0f);
        if (!engine::ScreenCapture::CaptureToPng(argv[2])) {
            status = Fail("the screen could not be written");
        }
        virel::VirelInput::ForceGamepadModeForTests(false);
    }
    engine::Window::Close();
    return status;
}
