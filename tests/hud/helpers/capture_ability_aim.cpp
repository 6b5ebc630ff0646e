// capture_ability_aim <png> [<selected png>] : draws a match on the open field in a window (SDL_VIDEODRIVER=offscreen
// works), selects the grappling-hook pawn by a simulated touch, switches its ability on with the HUD's
// button, pulls back from the pawn to aim it and writes the screen, finger still down, to <png>.
#include "tests/support/CaptureProgram.h"
#include <cstdio>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/ScreenCapture.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Utils/UIButton.h"

namespace {

using namespace vtest::helper;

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
    return RunInWindow("capture_ability_aim", [&](engine::Engine& engine) {
        virel::SaveGameManager* save = AddFreshSaveService();
        save->saveData()->RunShufflerData.ChapterIndex = 1;
        save->Lineup() = {virel::CharacterTypes::Virel, virel::CharacterTypes::Zor};
        LoadMatchOn("OpenField");
        if (const char* failed = StartPlayersFirstTurn(engine)) {
            return Fail(failed);
        }
        engine.RunFrames(90, 1.0f / 60.0f);
        auto* hud = dynamic_cast<virel::MatchHudCanvas*>(kestrel::Service<virel::CanvasManager>::Instance()->MatchHudCanvas());
        virel::PawnHandler* hooker = PlayerPawnOf(virel::CharacterTypes::Zor);
        if (hud == nullptr || hooker == nullptr) {
            return Fail("no HUD or no grappling-hook pawn");
        }
        engine::InputSimulator sim;
        sim.AddTouchscreen();
        engine.RunFrames(1, 1.0f / 60.0f);
        Tap(engine, sim, ScreenOf(hooker->transform()->position()));
        engine.RunFrames(20, 1.0f / 60.0f);
        if (!hud->AbilityUseButton()->gameObject()->activeInHierarchy()) {
            return Fail("the ability button does not offer the hook");
        }
        // A second file gets the selected pawn with its ability button, before the aim.
        if (argc > 2 && !engine::ScreenCapture::CaptureToPng(argv[2])) {
            return Fail("the screen could not be written");
        }
        Tap(engine, sim, CentreOf(hud->AbilityUseButton()));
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
        int status = 0;
        if (!engine::ScreenCapture::CaptureToPng(argv[1])) {
            status = Fail("the screen could not be written");
        }
        sim.EndTouch(1, to);
        engine.RunFrames(1, 1.0f / 60.0f);
        return status;
    });
}
