// capture_loadout <ally.png> <heroine.png> <map.png> : draws a story match's loadout in a
// window (SDL_VIDEODRIVER=offscreen works) for a nightmare run with three recruits, one of
// them knocked out, and writes the ally page, the heroine's page and the map overview
// with an opponent chosen.
#include "tests/support/CaptureProgram.h"
#include <cstdio>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/ScreenCapture.h"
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

using namespace vtest::helper;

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
    return RunInWindow("capture_loadout", [&](engine::Engine& engine) {
        virel::SaveGameManager* save = AddFreshSaveService();
        save->gameObject()->AddComponent<virel::RunManager>();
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

        LoadMatchOn("OpenField");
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
        int status = 0;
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
        return status;
    });
}
