// capture_match_controls <buttons png> <gamepad png> : draws a match on the courtyard in a window
// (SDL_VIDEODRIVER=offscreen works) with the button-based throw and camera controls switched on, selects the
// first pawn by a simulated touch and writes the screen to the first file; then switches to a simulated
// gamepad, chooses a move tile with its stick and writes the cursor and the prompts to the second.
#include "tests/support/CaptureProgram.h"
#include <cstdio>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/ScreenCapture.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"

namespace {

using namespace vtest::helper;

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
    return RunInWindow("capture_match_controls", [&](engine::Engine& engine) {
        virel::VirelInput::Bootstrap();
        virel::SaveGameManager* save = AddFreshSaveService();
        save->saveData()->RunShufflerData.ChapterIndex = 1;
        save->Lineup() = {virel::CharacterTypes::Virel, virel::CharacterTypes::Zor};
        virel::SettingsPref::SetThrowControlType(virel::ThrowControlType::Buttons);
        virel::SettingsPref::SetCameraControlType(virel::CameraControlType::Buttons);
        LoadMatchOn("Courtyard");
        if (const char* failed = StartPlayersFirstTurn(engine)) {
            return Fail(failed);
        }
        engine.RunFrames(90, 1.0f / 60.0f);
        virel::TeamManager* teams = kestrel::Service<virel::TeamManager>::Instance();
        virel::PawnHandler* first = teams->GetTeamList(virel::Team::Team1).front();
        engine::InputSimulator sim;
        sim.AddTouchscreen();
        engine.RunFrames(1, 1.0f / 60.0f);
        Tap(engine, sim, ScreenOf(first->transform()->position()));
        engine.RunFrames(29, 1.0f / 60.0f);
        int status = 0;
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
        return status;
    });
}
