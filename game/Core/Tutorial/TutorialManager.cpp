#include "game/Core/Tutorial/TutorialManager.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TutorialManager);

namespace {

using kestrel::ServiceOrNull;

} // namespace

void TutorialManager::Serialize(engine::Archive& archive) {
    archive.Field("_deselectCharacterText", _deselectCharacterText);
    archive.Field("_throwCancelText", _throwCancelText);
    archive.Field("_undoText", _undoText);
    archive.Field("_criticalThrowText", _criticalThrowText);
    archive.Field("_criticalThrowTextAccessible", _criticalThrowTextAccessible);
}

bool TutorialManager::Keyword(const char* keyword) {
    SaveGameManager* save = ServiceOrNull<SaveGameManager>();
    return save != nullptr && save->saveData() != nullptr && save->CheckKeyword(keyword);
}

void TutorialManager::SetKeyword(const char* keyword) {
    if (SaveGameManager* save = ServiceOrNull<SaveGameManager>(); save != nullptr && save->saveData() != nullptr) {
        save->TrySetKeyword(keyword, false);
    }
}

void TutorialManager::Start() { SetUp(); }

void TutorialManager::SetUp() {
    _currentActiveTutorial.reset();
    _undoTutorialBlockingActionTaken = false;
    RunManager* run = ServiceOrNull<RunManager>();
    const int chapter = run != nullptr ? run->CurrentChapterIndex() : 0;
    BoardManager* board = ServiceOrNull<BoardManager>();
    MatchManager* match = ServiceOrNull<MatchManager>();
    TeamManager* teams = ServiceOrNull<TeamManager>();
    if (chapter > 0 && board != nullptr) {
        if (!(Keyword(TutorialThrowCancel) && Keyword(TutorialCriticalThrow))) {
            _aimStarted = board->OnAimStarted.Subscribe([this](PawnHandler* p) { HandleAimStarted(p); });
            _aimEnded = board->OnAimEnded.Subscribe([this](PawnHandler* p) { HandleAimEnded(p); });
        }
        if (!Keyword(TutorialUndo)) {
            _undoListeners += board->OnUndo.Subscribe([this] { HandleUndo(); });
            if (match != nullptr) {
                _undoListeners += match->OnTeamTurnStarted.Subscribe(
                    [this](Team, bool, bool) { _undoTutorialBlockingActionTaken = false; });
            }
            _undoListeners += board->OnPawnThrowBall.Subscribe(
                [this](PawnHandler*, const ThrowAimData&, IBallThrowFX*) { _undoTutorialBlockingActionTaken = true; });
            _undoListeners +=
                board->OnPawnPickedUpBallFromFloor.Subscribe([this](PawnHandler*) { _undoTutorialBlockingActionTaken = true; });
            if (teams != nullptr) {
                _undoListeners += teams->OnPawnAtZeroAP.Subscribe([this](PawnHandler* p) { HandlePawnAtZeroAP(p); });
            }
        }
    }
    if (chapter > 1 && board != nullptr && !Keyword(TutorialDeselectCharacter)) {
        _selected = board->OnPawnSelected.Subscribe([this](PawnHandler* p) { HandlePawnSelected(p); });
    }
}

void TutorialManager::DropListeners() {
    if (_waitAndStartRoutine.IsRunning()) {
        StopCoroutine(_waitAndStartRoutine);
    }
    _waitAndStartRoutine = engine::Coroutine();
    _aimStarted.Reset();
    _aimEnded.Reset();
    _selected.Reset();
    _undoListeners.Clear();
    _turnEnded.Reset();
    _snapShotCount.Reset();
}

void TutorialManager::StartTutorial(const char* identifier, const engine::LocalizedString& text) {
    _currentActiveTutorial = identifier;
    OnTutorialTextNeeded(text.IsEmpty() ? std::string() : text.GetLocalizedString());
}

void TutorialManager::EndTutorial(const std::string& identifier, bool success) {
    if (success) {
        SetKeyword(identifier.c_str());
    }
    DropListeners();
    _currentActiveTutorial = TutorialHasBeenShown;
    OnTutorialDismiss();
}

void TutorialManager::HandlePawnSelected(PawnHandler* pawn) {
    if (_currentActiveTutorial || pawn == nullptr) {
        return;
    }
    // A pawn picked on the loadout's map is looked at, not played: the hint waits for the match itself.
    MatchManager* playing = ServiceOrNull<MatchManager>();
    if (playing != nullptr && playing->CurrentState() != MatchManager::State::Match) {
        return;
    }
    _selected.Reset();
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        _turnEnded = match->OnTeamTurnEnded.Subscribe([this](Team) { HandleTurnEnded(); });
    }
    StartTutorial(TutorialDeselectCharacter, _deselectCharacterText);
}

void TutorialManager::HandleAimStarted(PawnHandler*) {
    if (_currentActiveTutorial) {
        return;
    }
    std::string candidate;
    if (!Keyword(TutorialThrowCancel)) {
        candidate = TutorialThrowCancel;
    } else if (!Keyword(TutorialCriticalThrow)) {
        candidate = TutorialCriticalThrow;
    } else {
        _aimStarted.Reset();
        _aimEnded.Reset();
        return;
    }
    if (_waitAndStartRoutine.IsRunning()) {
        StopCoroutine(_waitAndStartRoutine);
    }
    _waitAndStartRoutine = StartCoroutine(WaitAndStart(candidate));
}

engine::Routine TutorialManager::WaitAndStart(std::string identifier) {
    co_await engine::WaitForSeconds{kAimHintDelaySeconds};
    _waitAndStartRoutine = engine::Coroutine();
    if (_currentActiveTutorial) {
        co_return;
    }
    if (identifier == TutorialThrowCancel) {
        StartTutorial(TutorialThrowCancel, _throwCancelText);
    } else {
        const bool buttons = SettingsPref::ThrowControlType() == ThrowControlType::Buttons;
        StartTutorial(TutorialCriticalThrow, buttons ? _criticalThrowTextAccessible : _criticalThrowText);
    }
}

void TutorialManager::HandleAimEnded(PawnHandler*) {
    // The first aim to end closes the hints for the rest of the match, whatever shows.
    const std::string current = _currentActiveTutorial.value_or(std::string());
    EndTutorial(current, false);
}

void TutorialManager::HandlePawnAtZeroAP(PawnHandler*) {
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (_currentActiveTutorial || _undoTutorialBlockingActionTaken || board == nullptr || board->SnapShotCount() <= 0) {
        return;
    }
    _selected.Reset();
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        _turnEnded = match->OnTeamTurnEnded.Subscribe([this](Team) { HandleTurnEnded(); });
    }
    _snapShotCount = board->OnSnapShotCountChanged.Subscribe([this](int count) { HandleSnapShotCountChanged(count); });
    StartTutorial(TutorialUndo, _undoText);
}

void TutorialManager::HandleUndo() {
    SetKeyword(TutorialUndo);
    if (_currentActiveTutorial == std::optional<std::string>(TutorialUndo)) {
        EndTutorial(TutorialUndo, true);
    }
}

void TutorialManager::HandleTurnEnded() {
    if (_currentActiveTutorial && *_currentActiveTutorial != TutorialHasBeenShown) {
        EndTutorial(*_currentActiveTutorial, false);
    }
}

void TutorialManager::HandleSnapShotCountChanged(int count) {
    if (count <= 0 && _currentActiveTutorial == std::optional<std::string>(TutorialUndo)) {
        EndTutorial(TutorialUndo, false);
    }
}

void TutorialManager::NotifyDeselectByClickingOnWorld() {
    if (_currentActiveTutorial == std::optional<std::string>(TutorialDeselectCharacter)) {
        EndTutorial(TutorialDeselectCharacter, true);
    }
}

void TutorialManager::NotifyThrowCancelled() {
    SetKeyword(TutorialThrowCancel);
    if (_currentActiveTutorial == std::optional<std::string>(TutorialThrowCancel)) {
        EndTutorial(TutorialThrowCancel, true);
    }
}

void TutorialManager::NotifyCriticalThrow() {
    if (_currentActiveTutorial == std::optional<std::string>(TutorialCriticalThrow)) {
        EndTutorial(TutorialCriticalThrow, true);
    }
}

void TutorialManager::ResetTutorialProgress() {
    if (SaveGameManager* save = ServiceOrNull<SaveGameManager>(); save != nullptr && save->saveData() != nullptr) {
        for (const char* keyword : {TutorialDeselectCharacter, TutorialThrowCancel, TutorialUndo, TutorialCriticalThrow}) {
            save->RemoveKeyword(keyword);
        }
    }
    DropListeners();
    SetUp();
}

void TutorialManager::OnDestroy() {
    DropListeners();
    kestrel::Service<TutorialManager>::OnDestroy();
}

} // namespace virel
