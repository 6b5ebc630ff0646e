/*
 * Runs a level's script as a list of parts and supplies the flags, waits and screen helpers the
 * parts are built from. Set-up waits for the managers, registers the intro and outro, then starts
 * the parts from the saved index. Each part runs as its own coroutine, so a match reset can stop
 * it and begin the same part again. Flags remember that an event happened, and the waits poll once
 * a frame. Nearly all of those waits also end when the match is over, so a script does not hang on
 * something that can no longer happen.
 */
#include "game/LevelScripts/BaseLevelScript.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/core/Archive.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

#include "engine/core/Time.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/Core/Abilities/IDeflectBallHit.h"
#include "game/Core/Abilities/IDodgeBallHit.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "game/LevelScripts/PawnHUDSwitch.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Narrative/NarrativeCanvas.h"
#include "game/UI/Tutorial/TutorialPopupService.h"

namespace virel {

namespace {

using kestrel::ServiceOrNull;

// Gives callers a routine they can await without a null check; the default intro and outro hooks
// use it.
engine::Routine EndsAtOnce() { co_return; }

} // namespace

void BaseLevelScript::Start() { StartCoroutine(SetupRoutine()); }

// A missing manager counts as over, so waits also end while a level is being torn down.
bool BaseLevelScript::IsMatchOver() {
    MatchManager* match = ServiceOrNull<MatchManager>();
    return match == nullptr || match->CurrentState() == MatchManager::State::Concluded;
}

// ---- Set-up and parts -------------------------------------------------------------------------

engine::Routine BaseLevelScript::SetupRoutine() {
    // Runs before the save record is read and before the managers are known to exist.
    OnPreStart();
    int resumeIndex = 0;
    if (SaveGameManager* save = ServiceOrNull<SaveGameManager>()) {
        if (SaveGameEnabled()) {
            // Only a level that saves resumes part way; any other starts at part 0 and tells the
            // save manager so.
            resumeIndex = save->LevelScriptRoutineIndex();
        } else {
            save->SetSaveGameDisabledForLevel();
        }
    }
    // The screens are not needed to run parts: the canvas helpers do nothing without them.
    while (!kestrel::Service<TeamManager>::IsValid() || !kestrel::Service<MatchManager>::IsValid()) {
        co_await engine::NextFrame{};
    }
    MatchManager* match = kestrel::Service<MatchManager>::Instance();
    // Subscribed before set-up has finished, and kept in a member so that the subscription
    // outlives this routine.
    _onMatchReset = match->OnMatchReset.Subscribe([this] { OnMatchReset(); });
    match->RegisterMatchIntroRoutine([this] { return MatchIntroRoutine(); });
    match->RegisterMatchOutroRoutines([this] { return PlayerWonOutroRoutine(); },
                                      [this] { return PlayerLostOutroRoutine(); });
    OnPreSetup();
    // The manager is asked for anew each frame, as it may vanish during the wait; a missing one
    // counts as not ready.
    while (!ServiceOrNull<MatchManager>() || !ServiceOrNull<MatchManager>()->IsInitialSetupComplete) {
        co_await engine::NextFrame{};
    }
    OnPostSetup();
    while (!ServiceOrNull<MatchManager>() || !ServiceOrNull<MatchManager>()->IsSetupFullyCompleted) {
        co_await engine::NextFrame{};
    }
    // Started separately and kept, so OnMatchReset can stop the parts without touching the set-up.
    _mainRoutine = StartCoroutine(ExecuteRoutineParts(resumeIndex));
}

engine::Routine BaseLevelScript::ExecuteRoutineParts(int fromIndex) {
    // No list at all means the level has no parts, and neither completion hook is called.
    std::optional<std::vector<PartFactory>> parts = GetRoutineParts();
    if (!parts) {
        co_return;
    }
    const int n = static_cast<int>(parts->size());
    // An index equal to the count means everything was finished before the load. With two parts,
    // index 1 resumes at the second and index 2 only calls the on-load hook.
    if (n > 0 && fromIndex == n) {
        AllRoutinesPartsCompleteOnLoad();
        co_return;
    }
    // Left for an empty list started at 0: there was nothing to complete, so no hook runs.
    if (fromIndex == n) {
        co_return;
    }
    {
        // Input is off for a single frame before the first part; the section closes at the end of
        // this block.
        DisabledInputSection oneFrame = DisabledInputSection::Begin();
        co_await engine::NextFrame{};
    }
    // A negative index starts at the first part.
    for (int i = std::max(fromIndex, 0); i < n; ++i) {
        if (IsMatchOver()) {
            co_return;  // nothing is begun after the match has ended
        }
        engine::Routine part = (*parts)[static_cast<std::size_t>(i)]();
        // Recorded before the part runs, so a reset in the middle repeats this part.
        _currentRoutineIndex = i;
        SaveGameManager* save = ServiceOrNull<SaveGameManager>();
        if (save != nullptr && SaveGameEnabled()) {
            // The saved index is that of the part being started, so a reload plays it from its
            // beginning.
            save->SetLevelScriptRoutineIndex(i);
        }
        co_await RunPart(std::move(part));
    }
    SaveGameManager* save = ServiceOrNull<SaveGameManager>();
    if (save != nullptr && SaveGameEnabled()) {
        // The count itself is stored as the mark for finished, which the check at the top
        // recognises on the next load.
        save->SetLevelScriptRoutineIndex(n);
    }
    AllRoutinesPartsComplete();
}

engine::Routine BaseLevelScript::RunPart(engine::Routine part) {
    // Started as its own coroutine so that OnMatchReset has a handle to stop it by.
    _currentRoutinePart = StartCoroutine(std::move(part));
    // The loop watches its own copy, since the member may come to hold another part.
    const engine::Coroutine running = _currentRoutinePart;
    while (running.IsRunning()) {
        co_await engine::NextFrame{};
    }
}

void BaseLevelScript::OnMatchReset() {
    // Stopping destroys the routines' frames, which closes their input-off sections.
    StopCoroutine(_mainRoutine);
    // The part is a coroutine of its own, so stopping only the main one would leave the old part
    // running beside the new.
    StopCoroutine(_currentRoutinePart);
    // The index stays at the last part begun, even after all are done: with two parts, a reset
    // after completion repeats the part at index 1.
    _mainRoutine = StartCoroutine(ExecuteRoutineParts(_currentRoutineIndex));
}

// Level scripts override these three hooks to play something; by default the match goes straight
// on.
engine::Routine BaseLevelScript::MatchIntroRoutine() { return EndsAtOnce(); }
engine::Routine BaseLevelScript::PlayerWonOutroRoutine() { return EndsAtOnce(); }
engine::Routine BaseLevelScript::PlayerLostOutroRoutine() { return EndsAtOnce(); }

// ---- Helpers ------------------------------------------------------------------------------------

bool BaseLevelScript::TryFindCharactersPawn(CharacterTypes type, PawnHandler*& pawn) const {
    // Cleared first, so the caller gets null on every failing path. Where several pawns share the
    // type, the first in the team manager's list is taken.
    pawn = nullptr;
    TeamManager* teams = ServiceOrNull<TeamManager>();
    if (teams == nullptr) {
        return false;
    }
    for (PawnHandler* candidate : teams->GetAllActivePawns()) {
        if (candidate != nullptr && candidate->CharacterType == type) {
            pawn = candidate;
            return true;
        }
    }
    return false;
}

// A missing pawn is logged and returned as null, so callers must be ready for null.
PawnHandler* BaseLevelScript::FindCharactersPawn(CharacterTypes type) const {
    PawnHandler* pawn = nullptr;
    if (!TryFindCharactersPawn(type, pawn)) {
        VirelLog::Error("Failed to find pawn of character type " + ToString(type) + " required for level script");
    }
    return pawn;
}

float BaseLevelScript::DialogueLineSeconds(const DialogueLineData& line) {
    return NarrativeCanvas::UnattendedLineSeconds(line);
}

namespace {

// Stands in for the dialogue screen by only letting the time of the lines pass. The lines are
// taken by value because the routine outlives the call that started it. Lines of 2 and 3 seconds
// hold the script for about 5.
engine::Routine TimedDialogue(std::vector<DialogueLineData> shown) {
    for (const DialogueLineData& line : shown) {
        const float start = engine::Time::time();
        while (engine::Time::time() - start < BaseLevelScript::DialogueLineSeconds(line)) {
            co_await engine::NextFrame{};
        }
    }
}

// The dialogue on the screen; the screen shown before it comes back afterwards, unless another
// screen was chosen meanwhile.
engine::Routine ScreenDialogue(engine::Ref<NarrativeCanvas> screen, engine::Ref<GameScreenCanvas> before,
                               std::vector<DialogueLineData> lines, bool ignoreFirstSkipReveal, bool isConfession) {
    engine::Coroutine running = screen->ExecuteDialogue(lines, ignoreFirstSkipReveal, isConfession, false);
    co_await running;
    // Fetched after the dialogue, which may have lasted long enough for the manager or either
    // screen to go. When the dialogue screen was already showing beforehand, there is nothing to
    // go back to.
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    if (canvases != nullptr && screen && canvases->CurrentScreenCanvas() == screen.get() && before &&
        before.get() != screen.get()) {
        canvases->ShowCanvas(before.get());
    }
}

} // namespace

std::optional<engine::Coroutine> BaseLevelScript::ShowDialogue(const std::vector<DialogueLineData>& lines,
                                                               bool ignoreFirstSkipReveal, bool isConfession) {
    // No lines means no coroutine, so callers must test the result before awaiting it.
    if (lines.empty()) {
        return std::nullopt;
    }
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    auto* screen = canvases != nullptr ? dynamic_cast<NarrativeCanvas*>(canvases->NarrativeCanvas()) : nullptr;
    // Without a dialogue screen, or with nobody able to press on, the lines run on time alone so
    // the script still advances.
    if (screen == nullptr || !NarrativeCanvas::AnyoneCanPress()) {
        return StartCoroutine(TimedDialogue(lines));
    }
    // Must be read before the switch below; afterwards the current screen would be the dialogue
    // itself and the earlier one would be lost.
    engine::Ref<GameScreenCanvas> before(canvases->CurrentScreenCanvas());
    canvases->ShowNarrativeCanvas();
    return StartCoroutine(
        ScreenDialogue(engine::Ref<NarrativeCanvas>(screen), before, lines, ignoreFirstSkipReveal, isConfession));
}

std::vector<DialogueLineData> BaseLevelScript::GetDialogFromLocalisation(const std::string& dialogueKey) const {
    // A key without dialogue becomes an empty list, which ShowDialogue treats as nothing to show.
    return LocalisationUtils::GetDialogFromLocalisation(dialogueKey).value_or(std::vector<DialogueLineData>{});
}

engine::Routine BaseLevelScript::OpenTutorialText(std::string text, bool showOkButton, bool blockMatchInput) {
    TutorialPopupService* popup = ServiceOrNull<TutorialPopupService>();
    if (popup == nullptr) {
        VirelLog::Error("Level script: no tutorial popup for the text \"" + text + "\"");
        co_return;
    }
    popup->Open(text, showOkButton, blockMatchInput);
    // Closed before it was seen open (a newer text, a hint, the player): there is nothing left to wait for.
    co_await WaitForCondition([] {
        TutorialPopupService* shown = ServiceOrNull<TutorialPopupService>();
        // Waits only until the popup has left its opening state, not until it is closed. The
        // service is fetched inside the check because it may go away in the meantime.
        return shown == nullptr || shown->CurrentState() != TutorialPopupService::State::Opening;
    });
}

engine::Routine BaseLevelScript::OpenInputSpecificTutorialText(std::string textTouch, std::string, std::string,
                                                               bool showOkButton, bool blockMatchInput) {
    return OpenTutorialText(std::move(textTouch), showOkButton, blockMatchInput);
}

// Returns once the popup reports closed, so a following text does not open over one that is still
// closing. Without a popup service it ends at once.
engine::Routine BaseLevelScript::CheckAndCloseTutorialText() {
    if (TutorialPopupService* popup = ServiceOrNull<TutorialPopupService>()) {
        popup->CheckAndClose();
    }
    co_await WaitForTutorialClosed();
}

engine::Routine BaseLevelScript::WaitForTutorialClosed() {
    return WaitForCondition([] {
        TutorialPopupService* popup = ServiceOrNull<TutorialPopupService>();
        return popup == nullptr || popup->CurrentState() == TutorialPopupService::State::Closed;
    });
}

void BaseLevelScript::HideHUD(bool hide) {
    if (CanvasManager* canvases = ServiceOrNull<CanvasManager>()) {
        if (hide) {
            canvases->Hide();
        } else {
            // Showing again goes to the match HUD, whichever screen was up before hiding.
            canvases->ShowMatchHud();
        }
    }
    // The HUDs on the pawns are switched separately from the screens, even when there is no canvas
    // manager.
    PawnHUDSwitch::SetActiveForAllPawnHUDs(!hide);
}

void BaseLevelScript::SetStandardButtonGroupVisibility(bool visible) {
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    if (auto* hud = canvases != nullptr ? dynamic_cast<MatchHudCanvas*>(canvases->MatchHudCanvas()) : nullptr) {
        hud->SetStandardButtonGroupVisibility(visible);
    }
}

void BaseLevelScript::DeselectCharacter() {
    if (BoardManager* board = ServiceOrNull<BoardManager>()) {
        board->SetSelectedCharacter(nullptr);
    }
}

void BaseLevelScript::ResetForNewWave() {
    if (TeamManager* teams = ServiceOrNull<TeamManager>()) {
        // Only the player's side is refreshed; opponents keep their state.
        for (PawnHandler* pawn : teams->GetTeamList(Team::Team1)) {
            pawn->ResetForNewTurn(true);
        }
    }
}

engine::Routine BaseLevelScript::BlinkTransition(std::vector<engine::Ref<engine::GameObject>> hideObjects,
                                                 std::vector<engine::Ref<engine::GameObject>> revealObjects,
                                                 std::function<void()> eyesClosedAction) {
    // Lives in the routine's frame, so input stays off until the routine ends or is stopped,
    // through all the waits below.
    DisabledInputSection section = DisabledInputSection::Begin();
    HideHUD(true);
    DeselectCharacter();
    co_await WaitForSeconds(0.5f);
    // Shared with the transition's callbacks, which may come after this routine has gone on.
    struct BlinkState {
        bool eyesClosed = false;
        bool blinkComplete = false;
        std::function<void()> action;
        void CloseEyes() {
            eyesClosed = true;
            // The action is moved out and cleared before it is called, so it runs at most once
            // even if the timeout below closes the eyes first and the transition's callback
            // arrives afterwards.
            if (std::function<void()> once = std::move(action)) {
                action = nullptr;
                once();
            }
        }
    };
    auto state = std::make_shared<BlinkState>();
    state->action = std::move(eyesClosedAction);
    if (TransitionManager* transitions = ServiceOrNull<TransitionManager>()) {
        transitions->PlayTransitionOutIn<virel::BlinkTransition>([state] { state->CloseEyes(); }, nullptr,
                                                                 [state] { state->blinkComplete = true; });
    }
    float start = engine::Time::time();
    // Bounded, so a transition that does not report back cannot freeze the level. Without a
    // transition manager the full timeout passes too.
    while (!state->eyesClosed && engine::Time::time() - start < BlinkTimeoutSeconds) {
        co_await engine::NextFrame{};
    }
    if (!state->eyesClosed) {
        VirelLog::Warn("The blink transition did not play; the scene is swapped without it");
        // Runs the caller's action itself, so the scene change still happens without the effect.
        state->CloseEyes();
    }
    // Objects are swapped only now, while the eyes are closed, so the change is not seen. Those
    // destroyed in the meantime are skipped.
    for (const auto& object : hideObjects) {
        if (object) {
            object->SetActive(false);
        }
    }
    for (const auto& object : revealObjects) {
        if (object) {
            object->SetActive(true);
        }
    }
    // The clock restarts, giving the opening its own timeout. At worst the routine lasts about two
    // timeouts plus the two half-second pauses.
    start = engine::Time::time();
    while (!state->blinkComplete && engine::Time::time() - start < BlinkTimeoutSeconds) {
        co_await engine::NextFrame{};
    }
    co_await WaitForSeconds(0.5f);
    PawnHUDSwitch::SetActiveForAllPawnHUDs(true);
}

engine::Routine BaseLevelScript::TransitionCameraToAngle(float targetAngle) {
    if (CameraController* camera = ServiceOrNull<CameraController>()) {
        // Waits for the turn to finish, whereas SetCameraToAngle applies the angle and returns.
        co_await camera->TransitionCameraToAngle(targetAngle);
    }
}

void BaseLevelScript::SetCameraToAngle(float targetAngle) {
    if (CameraController* camera = ServiceOrNull<CameraController>()) {
        camera->SetCameraRotation(targetAngle);
    }
}

void BaseLevelScript::VirelLogError(const std::string& text) { VirelLog::Error(text); }

void BaseLevelScript::ReadCharacter(engine::Archive& archive, const char* name, CharacterTypes& out) {
    // Written as a name, while reading accepts a name or a number. A field that is absent keeps
    // the default silently; one that cannot be understood keeps it with an error.
    if (archive.IsWriting()) {
        (*archive.output())[name] = ToString(out);
        return;
    }
    const engine::Json* in = archive.input();
    if (in == nullptr || !in->is_object() || !in->contains(name)) {
        return;
    }
    const engine::Json& value = (*in)[name];
    std::optional<CharacterTypes> type;
    if (value.is_string()) {
        type = ParseCharacterType(value.get<std::string>());
    } else if (value.is_number_integer() && IsNamedCharacterType(value.get<int>())) {
        // The number was checked against the named values first, because the cast alone would
        // accept any integer.
        type = static_cast<CharacterTypes>(value.get<int>());
    }
    if (!type) {
        VirelLog::Error(archive.context() + ": field '" + name + "' names no character " + value.dump() +
                        "; the default is kept");
        return;
    }
    out = *type;
}

void BaseLevelScript::ReadCharacterList(engine::Archive& archive, const char* name, std::vector<CharacterTypes>& out) {
    if (archive.IsWriting()) {
        engine::Json list = engine::Json::array();
        for (CharacterTypes type : out) {
            list.push_back(ToString(type));
        }
        (*archive.output())[name] = list;
        return;
    }
    const engine::Json* in = archive.input();
    if (in == nullptr || !in->is_object() || !in->contains(name)) {
        return;
    }
    const engine::Json& list = (*in)[name];
    if (!list.is_array()) {
        VirelLog::Error(archive.context() + ": field '" + name + "' is not a list of characters; none are used");
        return;
    }
    // Cleared only once a real list is found, so a missing field keeps the default while an empty
    // list replaces it.
    out.clear();
    for (const engine::Json& entry : list) {
        std::optional<CharacterTypes> type;
        if (entry.is_string()) {
            type = ParseCharacterType(entry.get<std::string>());
        } else if (entry.is_number_integer() && IsNamedCharacterType(entry.get<int>())) {
            type = static_cast<CharacterTypes>(entry.get<int>());
        }
        // None is refused here although ReadCharacter accepts it, as an entry has to be an actual
        // character. Three entries with a bad one in the middle give a list of two, in order.
        if (!type || *type == CharacterTypes::None) {
            VirelLog::Error(archive.context() + ": field '" + name + "' holds an unknown character " + entry.dump() +
                            "; it is skipped");
            continue;
        }
        out.push_back(*type);
    }
}

engine::GameObject* BaseLevelScript::FindSceneObject(const std::string& nameOrPath) const {
    engine::Scene* scene = gameObject()->scene();
    if (scene == nullptr || nameOrPath.empty()) {
        return nullptr;
    }
    // Only the first slash splits the text: "A/B/C" looks for a root "A" and then for "B/C" below
    // it. Without a slash the whole text is the root's name.
    const std::size_t slash = nameOrPath.find('/');
    const std::string head = nameOrPath.substr(0, slash);
    for (engine::GameObject* root : scene->GetRootGameObjects()) {
        // Roots about to be destroyed are skipped, so a replacement with the same name can be
        // found.
        if (root == nullptr || root->IsDestroyPending() || root->name() != head) {
            continue;
        }
        if (slash == std::string::npos) {
            return root;
        }
        // When the path is not below this root the search goes on, since several roots may share a
        // name.
        if (engine::Transform* child = root->transform()->Find(nameOrPath.substr(slash + 1))) {
            return child->gameObject();
        }
    }
    return nullptr;
}

// Names that are not found are logged and left out, so the result can be shorter than the input
// and its positions need not match.
std::vector<engine::Ref<engine::GameObject>> BaseLevelScript::FindObjects(const std::vector<std::string>& names) const {
    std::vector<engine::Ref<engine::GameObject>> objects;
    for (const std::string& name : names) {
        if (engine::GameObject* object = FindSceneObject(name)) {
            objects.emplace_back(object);
        } else {
            VirelLog::Error("Level script: no scene object '" + name + "'");
        }
    }
    return objects;
}

// ---- Flags --------------------------------------------------------------------------------------

namespace {

// A flag whose listener raises it on every event its filter accepts.
template <typename... Args>
BaseLevelScript::FlagPtr MakeFlag(engine::Event<Args...>& event, std::type_identity_t<std::function<bool(Args...)>> accept) {
    auto flag = std::make_shared<BaseLevelScript::Flag>();
    // The listener gets a plain pointer because a shared one would let the flag keep itself alive
    // through the subscription it holds.
    BaseLevelScript::Flag* raw = flag.get();
    flag->listener = event.Subscribe([raw, accept = std::move(accept)](Args... args) {
        // An empty filter accepts every event, which is what passing nullptr means in the
        // functions below.
        if (!accept || accept(args...)) {
            raw->Raise();
        }
    });
    return flag;
}

} // namespace

// The pawn must not be null here, nor in the other flags that listen to a pawn's own events.
// Either value of the event raises this flag, so starting and stopping both count.
BaseLevelScript::FlagPtr BaseLevelScript::FlagMovement(PawnHandler* pawn) {
    return MakeFlag<bool>(pawn->OnMovementChanged, nullptr);
}

BaseLevelScript::FlagPtr BaseLevelScript::FlagSelection(PawnHandler* pawn) {
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (board == nullptr) {
        // With no board to listen to, the caller still gets a valid flag that stays lowered, so
        // waiting on it ends with the match.
        return std::make_shared<Flag>();
    }
    return MakeFlag<PawnHandler*>(board->OnPawnSelected, [pawn](PawnHandler* selected) { return selected == pawn; });
}

BaseLevelScript::FlagPtr BaseLevelScript::FlagBallThrow(PawnHandler* pawn) { return MakeFlag<>(pawn->OnBallThrown, nullptr); }

BaseLevelScript::FlagPtr BaseLevelScript::FlagBallCatch(PawnHandler* pawn) {
    return MakeFlag<PawnHandler*>(pawn->OnBallCatch, nullptr);
}

BaseLevelScript::FlagPtr BaseLevelScript::FlagBallPickedUp(PawnHandler* pawn) {
    return MakeFlag<>(pawn->OnBallPickedUp, nullptr);
}

BaseLevelScript::FlagPtr BaseLevelScript::FlagDamage(PawnHandler* pawn) { return MakeFlag<int>(pawn->OnDamageTaken, nullptr); }

BaseLevelScript::FlagPtr BaseLevelScript::FlagKnockedOut(PawnHandler* pawn) {
    // The event's amount is ignored; health is read when the event fires, so only a hit that
    // leaves none raises the flag.
    return MakeFlag<int>(pawn->OnDamageTaken, [pawn](int) { return pawn->HP() <= 0; });
}

BaseLevelScript::FlagPtr BaseLevelScript::FlagAPUsed(PawnHandler* pawnToFlagFor) {
    // This event is shared by all pawns, so the filter has to pick out the one asked for.
    return MakeFlag<PawnHandler*>(PawnHandler::OnAPUsed,
                                  [pawnToFlagFor](PawnHandler* pawn) { return pawn == pawnToFlagFor; });
}

BaseLevelScript::FlagPtr BaseLevelScript::FlagCameraRotated(float deltaDegrees) {
    auto flag = std::make_shared<Flag>();
    // The values are parameters rather than captures: parameters are copied into the routine's
    // frame, while captures would die with the lambda when this function returns.
    auto poll = [](std::weak_ptr<Flag> watched, float delta) -> engine::Routine {
        CameraController* camera = ServiceOrNull<CameraController>();
        if (camera == nullptr) {
            co_return;
        }
        const float initial = camera->TargetAngle();
        while (true) {
            // Holding the flag weakly lets the polling stop once nobody else keeps it.
            std::shared_ptr<Flag> held = watched.lock();
            if (!held || !kestrel::Service<CameraController>::IsValid()) {
                co_return;
            }
            // Measured from the angle at the start, in either direction, and strictly greater:
            // from 90 with a delta of 30, 120 does not raise the flag but 121 does.
            if (std::fabs(kestrel::Service<CameraController>::Instance()->TargetAngle() - initial) > delta) {
                held->Raise();
                co_return;
            }
            // Released before the pause; kept across it, this reference would hold the flag alive
            // and the check above could not notice that it was dropped.
            held.reset();
            co_await engine::NextFrame{};
        }
    };
    StartCoroutine(poll(flag, deltaDegrees));
    return flag;
}

BaseLevelScript::FlagPtr BaseLevelScript::FlagEndTurn() {
    MatchManager* match = ServiceOrNull<MatchManager>();
    if (match == nullptr) {
        return std::make_shared<Flag>();
    }
    // The end of a turn is seen as the start of the next one, whichever team that belongs to.
    return MakeFlag<Team, bool, bool>(match->OnTeamTurnStarted, nullptr);
}

BaseLevelScript::FlagPtr BaseLevelScript::FlagUndo() {
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (board == nullptr) {
        return std::make_shared<Flag>();
    }
    return MakeFlag<>(board->OnUndo, nullptr);
}

BaseLevelScript::FlagPtr BaseLevelScript::FlagVictory() {
    auto flag = std::make_shared<Flag>();
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        Flag* raw = flag.get();
        flag->listener = match->OnMatchConcluded.Subscribe([raw](Team winner) {
            // Only a win by the first team raises the flag. The listener is then dropped whatever
            // the result, so the first conclusion decides.
            raw->isRaised = winner == Team::Team1;
            raw->listener.Reset();
        });
    }
    return flag;
}

BaseLevelScript::FlagPtr BaseLevelScript::FlagTeamEliminated(Team team) {
    TeamManager* teams = ServiceOrNull<TeamManager>();
    if (teams == nullptr) {
        return std::make_shared<Flag>();
    }
    return MakeFlag<Team>(teams->OnTeamEliminated, [team](Team eliminated) { return eliminated == team; });
}

// ---- Waits --------------------------------------------------------------------------------------

engine::Routine BaseLevelScript::WaitForCondition(std::function<bool()> predicate) {
    // The condition is tested first, so one already met costs no frame. The end of the match also
    // ends the wait, so returning does not prove that the condition was met; callers that care
    // must check again.
    while (!predicate() && !IsMatchOver()) {
        co_await engine::NextFrame{};
    }
}

engine::Routine BaseLevelScript::WaitForFlagRaised(FlagPtr flag) {
    // The lambda shares ownership of the flag, which keeps its listener alive for as long as the
    // wait lasts.
    return WaitForCondition([flag] { return flag->isRaised; });
}

engine::Routine BaseLevelScript::WaitForFirstFlagRaised(std::vector<FlagPtr> flags) {
    // Needed because no flag in an empty list could ever be raised, and the wait would last until
    // the match ended.
    if (flags.empty()) {
        return EndsAtOnce();  // nothing to wait for
    }
    return WaitForCondition([flags = std::move(flags)] {
        return std::any_of(flags.begin(), flags.end(), [](const FlagPtr& flag) { return flag && flag->isRaised; });
    });
}

engine::Routine BaseLevelScript::WaitForPawnSelection(PawnHandler* pawn) {
    // Watched through a Ref, as the pawn may be destroyed while waiting; a pawn that is gone does
    // not count as selected.
    engine::Ref<PawnHandler> watched(pawn);
    return WaitForCondition([watched] {
        BoardManager* board = ServiceOrNull<BoardManager>();
        return watched && board != nullptr && board->SelectedPawn() == watched.get();
    });
}

engine::Routine BaseLevelScript::WaitForPawnToHoldBall(PawnHandler* pawn) {
    engine::Ref<PawnHandler> watched(pawn);
    return WaitForCondition([watched] { return watched && watched->IsHoldingBall(); });
}

engine::Routine BaseLevelScript::WaitForPawnToReleaseBall(PawnHandler* pawn) {
    engine::Ref<PawnHandler> watched(pawn);
    // A pawn that is gone counts as having let go, unlike in WaitForPawnToHoldBall, where it
    // cannot satisfy the wait.
    return WaitForCondition([watched] { return !watched || !watched->IsHoldingBall(); });
}

std::optional<engine::Routine> BaseLevelScript::WaitForPawnToDodge(PawnHandler* pawn) {
    IDodgeBallHit* dodge = pawn != nullptr ? pawn->gameObject()->GetComponentInChildren<IDodgeBallHit>(true) : nullptr;
    // No value means the pawn cannot dodge at all, which the caller must tell apart from a wait.
    if (dodge == nullptr) {
        return std::nullopt;
    }
    return WaitForFlagRaised(MakeFlag<>(dodge->OnDodged(), nullptr));
}

std::optional<engine::Routine> BaseLevelScript::WaitForPawnToDeflect(PawnHandler* pawn) {
    IDeflectBallHit* deflect =
        pawn != nullptr ? pawn->gameObject()->GetComponentInChildren<IDeflectBallHit>(true) : nullptr;
    if (deflect == nullptr) {
        return std::nullopt;
    }
    // The flag is made during this call, not when the routine is first awaited, so a deflection in
    // between is not missed.
    return WaitForFlagRaised(MakeFlag<>(deflect->OnDeflected(), nullptr));
}

engine::Routine BaseLevelScript::WaitForMatchConclusion() {
    // The condition is never met, so only the match-over check inside WaitForCondition ends this.
    return WaitForCondition([] { return false; });
}

engine::Routine BaseLevelScript::WaitForAPUsed(PawnHandler* pawn) {
    engine::Ref<PawnHandler> watched(pawn);
    // Read at the call, so the pawn must exist and points spent before the first await count:
    // starting at 3, the wait ends when 2 is seen.
    const int startAP = pawn->AP();
    return WaitForCondition([watched, startAP] { return watched && watched->AP() < startAP; });
}

engine::Routine BaseLevelScript::WaitForPawnAtHP(PawnHandler* pawn, int hp) {
    engine::Ref<PawnHandler> watched(pawn);
    // Only the exact value counts: waiting for 2 does not end when a hit takes the pawn from 3 to
    // 1.
    return WaitForCondition([watched, hp] { return watched && watched->HP() == hp; });
}

engine::Routine BaseLevelScript::WaitForPawnsDead(std::vector<PawnHandler*> pawns) {
    std::vector<engine::Ref<PawnHandler>> watched(pawns.begin(), pawns.end());
    return WaitForCondition([watched] {
        // Pawns already destroyed count as dead, and an empty list is done at once.
        return std::none_of(watched.begin(), watched.end(), [](const auto& pawn) { return pawn && pawn->HP() > 0; });
    });
}

engine::Routine BaseLevelScript::WaitForAllPawnsDead(std::vector<PawnHandler*> pawns) {
    std::vector<engine::Ref<PawnHandler>> watched(pawns.begin(), pawns.end());
    return WaitForCondition([watched] {
        return std::all_of(watched.begin(), watched.end(), [](const auto& pawn) { return !pawn || pawn->HP() == 0; });
    });
}

engine::Routine BaseLevelScript::WaitForPawnsCleanup(std::vector<PawnHandler*> pawns) {
    std::vector<engine::Ref<PawnHandler>> watched(pawns.begin(), pawns.end());
    return WaitForCondition([watched] {
        // Comes later than death: each pawn must have been switched off or destroyed, not merely
        // be out of health.
        return std::all_of(watched.begin(), watched.end(),
                           [](const auto& pawn) { return !pawn || !pawn->gameObject()->activeSelf(); });
    });
}

engine::Routine BaseLevelScript::Race(engine::Routine routineA, engine::Routine routineB) {
    while (true) {
        // Both routines are stepped by hand once a frame, and both get their step even in the
        // frame where one finishes. The loser goes no further and is destroyed with this routine.
        const bool aGoesOn = routineA.MoveNext();
        const bool bGoesOn = routineB.MoveNext();
        if (!aGoesOn || !bGoesOn) {
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

engine::Routine BaseLevelScript::WaitForSeconds(float seconds) {
    const float start = engine::Time::time();
    // Unlike the condition waits, this one runs its full time even when the match ends. Zero or
    // less returns without a pause.
    while (engine::Time::time() - start < seconds) {
        co_await engine::NextFrame{};
    }
}

engine::Routine BaseLevelScript::WaitForSecondsDisableInput(float seconds) {
    // Held in the frame, so input comes back when the wait ends or the routine is stopped.
    DisabledInputSection section = DisabledInputSection::Begin();
    co_await WaitForSeconds(seconds);
}

engine::Routine BaseLevelScript::WaitForMatchIntroDismissed() {
    return WaitForCondition([] {
        MatchManager* match = ServiceOrNull<MatchManager>();
        // Any state other than the intro will do. The check for a missing manager only guards the
        // access; WaitForCondition itself ends the wait in that case.
        return match != nullptr && match->CurrentState() != MatchManager::State::Intro;
    });
}

} // namespace virel
