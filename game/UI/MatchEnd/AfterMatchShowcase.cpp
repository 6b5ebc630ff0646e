/*
 * Drives one match from a fresh record to its end screens without a player. Start prepares the
 * save record and the run in order, then hands over to the Drive coroutine. Drive waits on the
 * match and on the open screen by polling, and steps forward through the same handlers the buttons
 * use. The services are looked up afresh at each step, since scenes and screens change between the
 * waits.
 */
#include "game/UI/MatchEnd/AfterMatchShowcase.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/MatchEnd/MatchSummaryCanvas.h"
#include "game/UI/Progression/CharacterProgressCanvas.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AfterMatchShowcase);

namespace {

template <typename T>
T* Find() {
    return kestrel::Service<T>::IsValid() ? kestrel::Service<T>::Instance() : nullptr;
}

// Null both when there is no canvas manager and when a screen of another type is open, so the
// waits below can poll it until the wanted screen arrives.
template <typename T>
T* CurrentScreen() {
    CanvasManager* canvases = Find<CanvasManager>();
    return canvases != nullptr ? dynamic_cast<T*>(canvases->CurrentScreenCanvas()) : nullptr;
}

} // namespace

void AfterMatchShowcase::Serialize(engine::Archive& archive) {
    archive.Field("_playerWins", _playerWins);
    archive.Field("_heroineXP", _heroineXP);
    archive.Field("_allyXP", _allyXP);
    archive.Field("_masteryUses", _masteryUses);
    archive.Field("_continueToRunLost", _continueToRunLost);
}

void AfterMatchShowcase::Start() {
    SaveGameManager* saves = Find<SaveGameManager>();
    RunManager* run = Find<RunManager>();
    if (saves == nullptr || run == nullptr) {
        VirelLog::Error("AfterMatchShowcase needs the save and run services in its scene");
        return;
    }
    // The run's first load replaces this scene; the services and the driver go on.
    engine::DontDestroyOnLoad(gameObject());
    engine::DontDestroyOnLoad(saves->gameObject());
    saves->CreateNewSaveData(false);
    // Written before StartRun, so that the run starts with this chapter index already in the
    // record.
    saves->saveData()->RunShufflerData.ChapterIndex = 1;
    run->StartRun();
    saves->AcquireVirelAbility(AbilityTypes::PowerShot);
    // Zero adds no entry at all. The test also keeps negatives from the unsigned cast, where -1
    // would become 4294967295.
    if (_masteryUses > 0) {
        saves->saveData()->AbilityMasteries.push_back(
            SaveData::AbilityMastery{AbilityTypes::PowerShot, static_cast<std::uint32_t>(_masteryUses)});
    }
    saves->AddCharacterXP(CharacterTypes::Virel, _heroineXP);
    saves->AddCharacterXP(CharacterTypes::Lu, _allyXP);
    saves->Lineup() = {CharacterTypes::Virel, CharacterTypes::Lu};
    StartCoroutine(Drive());
}

engine::Routine AfterMatchShowcase::Drive() {
    co_await engine::WaitUntil([] {
        const MatchManager* match = Find<MatchManager>();
        return match != nullptr && match->IsSetupFullyCompleted;
    });
    MatchManager* match = Find<MatchManager>();
    // A match that has already left its intro by now is not started a second time.
    if (match->CurrentState() == MatchManager::State::Intro) {
        match->StartMatch();
    }
    // Being in the Match state is not enough: the forced end also waits until no turn change is
    // running.
    co_await engine::WaitUntil([] {
        const MatchManager* live = Find<MatchManager>();
        return live != nullptr && live->CurrentState() == MatchManager::State::Match && !live->IsTurnChangeInProgress;
    });
    if (_playerWins) {
        Find<MatchManager>()->ForcePlayerWinMatch();
    } else {
        Find<MatchManager>()->ForcePlayerLoseMatch();
    }
    co_await engine::WaitUntil([] { return CurrentScreen<MatchSummaryCanvas>() != nullptr; });
    // Counted in real time, so a changed time scale does not stretch or shorten the pause.
    co_await engine::WaitForSecondsRealtime{0.5f};
    CurrentScreen<MatchSummaryCanvas>()->OnNextButtonPressed();
    if (!_continueToRunLost) {
        co_return;
    }
    // The press is held back until the progression screen is open and has Done as its next stage.
    co_await engine::WaitUntil([] {
        const CharacterProgressCanvas* progress = CurrentScreen<CharacterProgressCanvas>();
        return progress != nullptr && progress->CurrentState().NextStage == CharacterProgressCanvas::Stage::Done;
    });
    CurrentScreen<CharacterProgressCanvas>()->OnContinueButtonPressed();
}

} // namespace virel
