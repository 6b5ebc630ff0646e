// capture_challenge_summary <png> <unlock key> [<studio png>] : draws the challenge summary of the
// shipped challenge with that unlock key in a window (SDL_VIDEODRIVER=offscreen works) and writes it;
// with a third file, then the lobby settings' studio page.
#include "tests/support/CaptureProgram.h"
#include <cstdio>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ScreenCapture.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Lobby/ChallengeListCanvas.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Settings/SettingsUIButton.h"
#include "engine/core/Transform.h"

namespace {

// Brings up just enough of the game to draw one challenge's summary and write the window to a PNG,
// and on request the studio page of the settings too. A fresh save service and a run manager come
// first, then the interface scene; the challenge is looked up by unlock key, selected and shown.
// Screens get frames to run before each capture. Failing steps print a message and yield exit
// status 1, wrong usage 2.
int Fail(const char* step) {
    std::fprintf(stderr, "capture_challenge_summary: %s\n", step);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: capture_challenge_summary <png> <unlock key> [<studio png>]\n");
        return 2;
    }
    return vtest::helper::RunInWindow("capture_challenge_summary", [&](engine::Engine& engine) {
        virel::SaveGameManager* save = vtest::helper::AddFreshSaveService();
        save->gameObject()->AddComponent<virel::RunManager>();
        engine::SceneManager::LoadScene(virel::CanvasManager::kSceneName, engine::LoadSceneMode::Single);
        // Lets the scene load and its canvas manager register before the service is asked for.
        engine.RunFrames(2, 1.0f / 60.0f);
        if (!kestrel::Service<virel::CanvasManager>::IsValid()) {
            return Fail("the interface scene did not load");
        }
        auto* canvases = kestrel::Service<virel::CanvasManager>::Instance();
        auto* list = dynamic_cast<virel::ChallengeListCanvas*>(canvases->ChallengeListCanvas());
        // The cast gives null both for a missing canvas and for one of another type.
        if (list == nullptr) {
            return Fail("no challenge list");
        }
        std::shared_ptr<const virel::ChallengeDefinition> chosen;
        for (const auto& set : list->Definitions().ChallengeSets) {
            for (const auto& challenge : set.ChallengeList) {
                // Empty entries are skipped. The search does not stop at a match, so with a
                // repeated key the last one wins.
                if (challenge != nullptr && challenge->UnlockKey == argv[2]) {
                    chosen = challenge;
                }
            }
        }
        if (chosen == nullptr) {
            return Fail("no challenge has that unlock key");
        }
        // The selection is static state, set before the summary is shown.
        virel::ChallengeListCanvas::SetSelectedChallengeDefinition(chosen);
        canvases->ShowChallengeSummary();
        // Half a second of game time at 60 frames per second before the picture is taken.
        engine.RunFrames(30, 1.0f / 60.0f);
        int status = 0;
        if (!engine::ScreenCapture::CaptureToPng(argv[1])) {
            // A failed write is remembered but does not stop the program, so the studio page is
            // still attempted.
            status = Fail("the summary could not be written");
        }
        if (argc == 4) {
            canvases->ShowFullSettings();
            engine.RunFrames(2, 1.0f / 60.0f);
            // The path follows the object names in the interface scene; renaming one of them makes
            // the lookup fail.
            engine::Transform* studio = canvases->transform()->Find("FullSettings/Frame/Main/StudioButton");
            auto* button = studio != nullptr ? studio->gameObject()->GetComponent<virel::SettingsUIButton>() : nullptr;
            if (button == nullptr) {
                return Fail("no studio button on the settings screen");
            }
            // Raises the button's own press event, so no pointer input has to be simulated.
            button->OnButtonPressed.Invoke(button);
            engine.RunFrames(30, 1.0f / 60.0f);
            if (!engine::ScreenCapture::CaptureToPng(argv[3])) {
                status = Fail("the studio page could not be written");
            }
        }
        return status;
    });
}
