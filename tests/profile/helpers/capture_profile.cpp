// capture_profile <png> : draws a match on the open field in a window (SDL_VIDEODRIVER=offscreen
// works), selects Lu by a simulated touch, opens the profile with the HUD's button, turns to the
// story tab and writes the screen to <png>.
#include "tests/support/CaptureProgram.h"
#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/input/InputSimulator.h"
#include "engine/render/ScreenCapture.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Profile/MatchProfileCanvas.h"
#include "game/UI/Utils/UIButton.h"

namespace {

using namespace vtest::helper;

// Prints the failed step to stderr and returns 1, so a step can report and leave the lambda in one
// statement. Wrong usage returns 2 instead, which keeps the two apart.
int Fail(const char* step) {
    std::fprintf(stderr, "capture_profile: %s\n", step);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: capture_profile <png>\n");
        return 2;
    }
    return RunInWindow("capture_profile", [&](engine::Engine& engine) {
        virel::SaveGameManager* save = AddFreshSaveService();
        save->saveData()->RunShufflerData.ChapterIndex = 1;
        // The lineup has to name Lu before the match loads, because PlayerPawnOf looks for that
        // pawn afterwards.
        save->Lineup() = {virel::CharacterTypes::Virel, virel::CharacterTypes::Lu};
        LoadMatchOn("OpenField");
        if (const char* failed = StartPlayersFirstTurn(engine)) {
            return Fail(failed);
        }
        // 90 frames of 1/60 s give the match 1.5 seconds of game time before the first tap.
        engine.RunFrames(90, 1.0f / 60.0f);
        // The cast gives null for a canvas of another type as well as for a missing one, so the
        // single check below covers both.
        auto* hud = dynamic_cast<virel::MatchHudCanvas*>(kestrel::Service<virel::CanvasManager>::Instance()->MatchHudCanvas());
        virel::PawnHandler* lu = PlayerPawnOf(virel::CharacterTypes::Lu);
        auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
        auto* profile = dynamic_cast<virel::MatchProfileCanvas*>(canvases->MatchProfileCanvas());
        if (hud == nullptr || lu == nullptr || profile == nullptr) {
            return Fail("no HUD, no profile screen or no pawn for Lu");
        }
        engine::InputSimulator sim;
        sim.AddTouchscreen();
        engine.RunFrames(1, 1.0f / 60.0f);
        // The pawn is tapped where it stands on screen, then 20 frames pass before the button is
        // looked for, since a selected pawn is what makes the HUD offer it.
        Tap(engine, sim, ScreenOf(lu->transform()->position()));
        engine.RunFrames(20, 1.0f / 60.0f);
        if (!hud->MatchProfileButton()->gameObject()->activeInHierarchy()) {
            return Fail("the HUD offers no profile button");
        }
        Tap(engine, sim, CentreOf(hud->MatchProfileButton()));
        // Waits for the profile to become the current canvas, with a limit of 120, so that the tab
        // is not tapped on a screen that has yet to open.
        if (!RunUntil(engine, [&] { return canvases->CurrentScreenCanvas() == profile; }, 120)) {
            return Fail("the profile never opened");
        }
        Tap(engine, sim, CentreOf(profile->StoryTab().button.get()));
        engine.RunFrames(30, 1.0f / 60.0f);
        if (!engine::ScreenCapture::CaptureToPng(argv[1])) {
            return Fail("the screen could not be written");
        }
        return 0;
    });
}
