/*
 * Carries a boss fight from set-up to the move into the next level. Set-up forbids a player
 * victory, picks a dialogue set from the save record and listens for knock-outs; the confession
 * later swaps the boss for a recruit model and lifts the ban, and the won outro marks the fight as
 * beaten. The chosen set and the boss pawn are shared by these steps, and the pawn can change
 * between waits, so coroutines read it again after each one. Managers are looked up at each use,
 * and most steps are simply skipped when one is absent.
 */
#include "game/LevelScripts/BossLevelScript.h"

#include <memory>

#include "engine/core/Archive.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/Audio/AudioManager.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/PoolManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "game/LevelScripts/PawnHUDSwitch.h"
#include "game/MetaGame/RunManager.h"
#include "game/UI/MatchEnd/AllyRecruitmentPopUpHelper.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Localisation/LocalisationUtils.h"

namespace virel {

namespace {

using kestrel::ServiceOrNull;

using State = SaveData::LevelDialogState;

// The glm constructor takes w first, so this is the identity rotation.
const glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

// Dialogue sets are records: what fits is kept, the rest is reported.
template <typename T>
void ReadRecordField(engine::Archive& archive, const char* name, T& value) {
    // An archive without this field leaves the value as it was, so an older or partial scene keeps
    // its defaults.
    const engine::Json* in = archive.input();
    if (in == nullptr || !in->is_object() || !in->contains(name)) {
        return;
    }
    std::string error;
    // A field that does not fully fit is only logged; loading goes on with whatever the overwrite
    // managed to fill in.
    if (!engine::FromJsonValueOverwrite((*in)[name], value, &error)) {
        VirelLog::Error(archive.context() + ": field '" + name + "' is not fully a dialogue set (" + error + ")");
    }
}

} // namespace

// The dialogue sets are nested records and pass through JSON values, with separate branches for
// writing and reading. The plain strings below use Field, which serves both directions, so a new
// string needs one line and a new set needs two.
void BossLevelScript::Serialize(engine::Archive& archive) {
    if (archive.IsWriting()) {
        engine::Json& out = *archive.output();
        out["_firstEncounterDialog"] = engine::ToJsonValue(_firstEncounterDialog);
        out["_unbeatenDialogList"] = engine::ToJsonValue(_unbeatenDialogList);
        out["_beatenDialogList"] = engine::ToJsonValue(_beatenDialogList);
        out["_sensitiveDialog"] = engine::ToJsonValue(_sensitiveDialog);
    } else {
        ReadRecordField(archive, "_firstEncounterDialog", _firstEncounterDialog);
        ReadRecordField(archive, "_unbeatenDialogList", _unbeatenDialogList);
        ReadRecordField(archive, "_beatenDialogList", _beatenDialogList);
        ReadRecordField(archive, "_sensitiveDialog", _sensitiveDialog);
    }
    archive.Field("_confessionDialogKey", _confessionDialogKey);
    archive.Field("_recruitCharacterModelPrefab", _recruitCharacterModelPrefab);
    archive.Field("_allyRecruitmentPopUp", _allyRecruitmentPopUp);
}

AllyRecruitmentPopUpHelper* BossLevelScript::AllyRecruitmentPopUp() const {
    return _allyRecruitmentPopUp.empty() ? nullptr : FindComponentOn<AllyRecruitmentPopUpHelper>(_allyRecruitmentPopUp);
}

// The subscribed handler captures this, so the subscription must end before the object does.
void BossLevelScript::OnDestroy() { _onPawnEliminated.Reset(); }

// The live run knows the chapter best; the index in the save record stands in when no run manager
// exists, and 0 when there is no save data either.
int BossLevelScript::CurrentChapter() {
    if (RunManager* run = ServiceOrNull<RunManager>()) {
        return run->CurrentChapterIndex();
    }
    SaveGameManager* save = ServiceOrNull<SaveGameManager>();
    return save != nullptr && save->saveData() != nullptr ? save->saveData()->RunShufflerData.ChapterIndex : 0;
}

int BossLevelScript::CurrentLevel() {
    if (RunManager* run = ServiceOrNull<RunManager>()) {
        return run->CurrentLevelIndex();
    }
    SaveGameManager* save = ServiceOrNull<SaveGameManager>();
    return save != nullptr && save->saveData() != nullptr ? save->saveData()->RunShufflerData.LevelIndex : 0;
}

// ---- Set-up -------------------------------------------------------------------------------------

void BossLevelScript::OnPostSetup() {
    // The ban holds until ConfessionRoutine lifts it, so knocking out the last opponent cannot end
    // the match before the confession. SetupFight sets it again for subclasses that call it
    // directly.
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        match->SetDisallowPlayerVictory(true);
    }
    std::optional<DialogForBossFight> dialogue = GetDialogForBoss();
    SetupFight(std::move(dialogue), FindCharactersPawn(BossCharacter()));
}

void BossLevelScript::SetupFight(std::optional<DialogForBossFight> dialogue, PawnHandler* boss) {
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        match->SetDisallowPlayerVictory(true);
    }
    // The set is kept for the whole fight: ShowDialogue and the outro read it from here and never
    // choose again.
    _selectedDialogue = std::move(dialogue);
    _boss = boss;
    if (TeamManager* teams = ServiceOrNull<TeamManager>()) {
        // The handler goes through the virtual HandlePawnEliminated, so a subclass can change what
        // a knock-out does without subscribing itself.
        _onPawnEliminated = teams->OnPawnEliminated.Subscribe([this](PawnHandler* pawn) { HandlePawnEliminated(pawn); });
    }
}

PawnHandler* BossLevelScript::CurrentBoss() {
    // A reset replaces the board's pawns within the frame: the old boss is then only waiting for destruction.
    if (_boss && !_boss->gameObject()->IsDestroyPending() && _boss->gameObject()->activeInHierarchy() && _boss->HP() > 0) {
        return _boss.get();
    }
    // The result of the search is stored even when it is null, so Boss() and the knock-out handler
    // see the same pawn as the caller.
    _boss = FindCharactersPawn(BossCharacter());
    return _boss.get();
}

// ---- Dialogue sets ------------------------------------------------------------------------------

std::optional<DialogForBossFight> BossLevelScript::GetDialogForBoss() {
    // The alternative set wins over all others, but only with an intro key. It returns before
    // anything is saved, so the rotation of the other sets does not move.
    if (_sensitiveDialog && !_sensitiveDialog->_intro.empty() &&
        SettingsPref::ZorDialogueOption() == ZorDialogueOptions::UseAlternativeZorLine) {
        return _sensitiveDialog;
    }
    SaveGameManager* save = ServiceOrNull<SaveGameManager>();
    const int chapter = CurrentChapter();
    // Only the chapter is compared: a resumed fight, and the next scene of a chain of boss scenes in one
    // chapter, keep the set that was chosen.
    if (save != nullptr && chapter == save->CurrentBossFightDialog().Chapter) {
        // Nothing is saved on this path, so resuming a fight does not use up the next set of the
        // rotation.
        return LoadDialogFromSave();
    }
    SaveData::LevelDialogData record;
    // A missing record and a record in state None both count as a first meeting. It is stored as
    // FirstTime, which the next choice for this level turns into the unbeaten rotation.
    if (!GetLastSeenDialogSave(record) || record.State == State::None) {
        SaveCurrentDialogIndex(State::FirstTime, 0);
        return _firstEncounterDialog;
    }
    // Index -1 makes the step below land on 0, so the visit after the first meeting starts with
    // the first unbeaten set.
    if (record.State == State::FirstTime) {
        record.State = State::Unbeaten;
        record.Index = -1;
    }
    const bool unbeaten = record.State == State::Unbeaten;
    const std::vector<DialogForBossFight>& list = unbeaten ? _unbeatenDialogList : _beatenDialogList;
    // An empty list leaves the save record untouched and the fight without a set; ShowDialogue
    // then returns at once.
    if (list.empty()) {
        VirelLog::Error("Chapter " + std::to_string(chapter) + " boss fight has empty " +
                        (unbeaten ? "_unbeatenDialogList" : "_beatenDialogList"));
        return std::nullopt;
    }
    const int n = static_cast<int>(list.size());
    // A stored index below -1 is not one the game writes: start the rotation again.
    const int i = record.Index < -1 ? 0 : (record.Index + 1) % n;
    SaveCurrentDialogIndex(unbeaten ? State::Unbeaten : State::Beaten, i);
    return list[static_cast<std::size_t>(i)];
}

std::optional<DialogForBossFight> BossLevelScript::PickFromList(const std::vector<DialogForBossFight>& list, int index,
                                                                const char* listName) const {
    // This test must come before the others, because both front() and the modulo need at least one
    // set.
    if (list.empty()) {
        return std::nullopt;
    }
    if (index < 0) {
        VirelLog::Error(std::string("Saved boss dialogue index ") + std::to_string(index) + " lies outside " + listName +
                        "; its first set is used");
        return list.front();
    }
    // An index past the end wraps round without a log entry: a stored 5 in a list of three gives
    // set 2. This can happen when a list has become shorter since the save was made.
    return list[static_cast<std::size_t>(index) % list.size()];
}

// Turns the stored state and index back into a set without changing the record. The state picks
// the source and the index counts only for the two lists.
std::optional<DialogForBossFight> BossLevelScript::LoadDialogFromSave() const {
    SaveGameManager* save = ServiceOrNull<SaveGameManager>();
    if (save == nullptr) {
        return std::nullopt;
    }
    const SaveData::LevelDialogData current = save->CurrentBossFightDialog();
    switch (current.State) {
    case State::None:
    // GetDialogForBoss stores FirstTime when it hands out the first-encounter set, so the same set
    // comes back here.
    case State::FirstTime:
        return _firstEncounterDialog;
    case State::Unbeaten:
        return PickFromList(_unbeatenDialogList, current.Index, "_unbeatenDialogList");
    case State::Beaten:
        return PickFromList(_beatenDialogList, current.Index, "_beatenDialogList");
    }
    // Reached only when the state holds a value outside the enum.
    return std::nullopt;
}

// The return value tells whether a record was found. Without a save manager the output is reset,
// so the caller never reads stale data.
bool BossLevelScript::GetLastSeenDialogSave(SaveData::LevelDialogData& out) const {
    SaveGameManager* save = ServiceOrNull<SaveGameManager>();
    if (save == nullptr) {
        out = SaveData::LevelDialogData{};
        return false;
    }
    return save->GetLevelDialogData(CurrentChapter(), CurrentLevel(), out);
}

void BossLevelScript::SaveCurrentDialogIndex(SaveData::LevelDialogState state, int dialogIndex) {
    SaveGameManager* save = ServiceOrNull<SaveGameManager>();
    if (save == nullptr) {
        return;
    }
    const int chapter = CurrentChapter();
    const int level = CurrentLevel();
    // The choice is written twice: once under its chapter and level, which drives the rotation on
    // later visits, and once as the current fight, which lets GetDialogForBoss return the same set
    // on a resume.
    save->SetLevelDialogData(chapter, level, dialogIndex, state);
    save->SetCurrentBossFightDialog(SaveData::LevelDialogData{chapter, level, dialogIndex, state});
}

// ---- Dialogues ----------------------------------------------------------------------------------

engine::Routine BossLevelScript::ShowDialogue(DialogForBossFightKeys dialogType, bool ignoreFirstSkipReveal) {
    // No set was chosen, for example because the list was empty, so there is nothing to play and
    // the fight goes on.
    if (!_selectedDialogue) {
        co_return;
    }
    std::string key;
    switch (dialogType) {
    case DialogForBossFightKeys::Intro:
        key = _selectedDialogue->_intro;
        break;
    case DialogForBossFightKeys::Middle1:
        key = _selectedDialogue->_middle1;
        break;
    case DialogForBossFightKeys::Middle2:
        key = _selectedDialogue->_middle2;
        break;
    }
    std::vector<DialogueLineData> lines;
    // An empty key is allowed and logs nothing; a key that yields no dialogue is logged. Either
    // way the empty line list still goes to the base overload.
    if (!key.empty()) {
        std::optional<std::vector<DialogueLineData>> built = LocalisationUtils::GetDialogFromLocalisation(key);
        if (built) {
            lines = std::move(*built);
        } else {
            VirelLog::Error("Failed to get dialogue from localisation for " + key);
        }
    }
    // The base overload hands back a coroutine only when it started one; otherwise this routine
    // ends without waiting.
    if (std::optional<engine::Coroutine> running = ShowDialogue(lines, ignoreFirstSkipReveal, false)) {
        co_await *running;
    }
}

engine::Routine BossLevelScript::ShowDialogue(std::string key, bool isConfession) {
    if (std::optional<engine::Coroutine> running = ShowDialogue(GetDialogFromLocalisation(key), false, isConfession)) {
        co_await *running;
    }
}

// ---- Confession and outro -----------------------------------------------------------------------

engine::Transform* BossLevelScript::GetVirelTransformForCamera() const {
    // The pawn on the board comes first. If the heroine has been knocked out, the board's
    // knocked-out instance takes its place, so the camera still has a target; null is returned
    // only after an error is logged.
    PawnHandler* heroine = nullptr;
    if (TryFindCharactersPawn(CharacterTypes::Virel, heroine)) {
        return heroine->transform();
    }
    if (BoardManager* board = ServiceOrNull<BoardManager>()) {
        if (engine::GameObject* knockedOut = board->GetKoedVirelInstance()) {
            return knockedOut->transform();
        }
    }
    VirelLog::Error("No Virel transform could be found!");
    return nullptr;
}

void BossLevelScript::EnterMatchEndFlow() {
    if (SaveGameManager* save = ServiceOrNull<SaveGameManager>()) {
        save->SetInMatchEndFlow(true);
    }
}

// Plays the confession in a fixed order: HUD and camera, dialogue, effect on the boss, swap to the
// recruit model, then permission to win. BossWaveFight registers it as the boss's death routine,
// so it can run while that pawn is being knocked out.
engine::Routine BossLevelScript::ConfessionRoutine() {
    HideHUD(true);
    EnterMatchEndFlow();
    co_await WaitForSecondsDisableInput(0.5f);
    DeselectCharacter();
    PawnHandler* boss = _boss.get();
    if (CameraController* camera = ServiceOrNull<CameraController>()) {
        camera->SetConfessionDialogCamera(GetVirelTransformForCamera(), boss);
    }
    co_await WaitForSecondsDisableInput(1.0f);
    co_await ShowDialogue(_confessionDialogKey, true);
    // The dialogue can last any length of time, so the pawn is read from _boss again instead of
    // trusting the pointer taken before the wait.
    boss = _boss.get();
    if (CameraController* camera = ServiceOrNull<CameraController>()) {
        camera->SetConfessionBossChange(boss);
    }
    if (boss != nullptr) {
        // The effect is skipped when the pool has no template; the sound below does not depend on
        // it.
        if (PoolManager* pools = ServiceOrNull<PoolManager>(); pools && pools->PawnKnockedOutVfx().HasTemplate()) {
            pools->PawnKnockedOutVfx().SpawnFromPool(boss->transform()->position(), kNoRotation);
        }
        if (AudioManager* audio = ServiceOrNull<AudioManager>()) {
            audio->PlayBossTransition(boss->gameObject());
        }
    }
    co_await WaitForSecondsDisableInput(1.0f);
    boss = _boss.get();
    // A missing prefab name is logged with the scene's name and the boss stays visible; the rest
    // of the routine still runs, so the match can end.
    if (_recruitCharacterModelPrefab.empty()) {
        engine::Scene* scene = gameObject()->scene();
        VirelLog::Error("No _recruitCharacterModelPrefab reference has been assigned to the BossLevelScript in " +
                        (scene != nullptr ? scene->name() : std::string("?")));
    } else if (boss != nullptr) {
        const TilePos tile = boss->MapPos();
        // Board tiles lie on the ground plane, so the tile's y becomes the world's z: tile (3, 5)
        // gives the position (3, 0, 5).
        const glm::vec3 position(static_cast<float>(tile.x), 0.0f, static_cast<float>(tile.y));
        // The boss is hidden only once its replacement exists; a failed instantiation leaves the
        // boss standing and not an empty tile.
        if (engine::Templates::Instantiate(_recruitCharacterModelPrefab, position, kNoRotation, nullptr) != nullptr) {
            boss->gameObject()->SetActive(false);
        }
    }
    // This ends the ban set in SetupFight. It stands outside the model branches because a fight
    // whose swap failed must still be winnable.
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        match->SetDisallowPlayerVictory(false);
    }
    if (CameraController* camera = ServiceOrNull<CameraController>()) {
        camera->EndOfConfessionZoomOut();
    }
    co_await WaitForSeconds(2.0f);
    if (CameraController* camera = ServiceOrNull<CameraController>()) {
        // After the zoom-out the camera is framed on the pair again, with both targets looked up
        // afresh after the wait.
        camera->SetConfessionDialogCamera(GetVirelTransformForCamera(), _boss.get());
    }
}

// The outro comes first, then the recruit, then the record. The recruit joins the roster before
// the pop-up is awaited, so the roster does not depend on the pop-up being there or finishing.
engine::Routine BossLevelScript::PlayerWonOutroRoutine() {
    if (_selectedDialogue && !_selectedDialogue->_outro.empty()) {
        co_await ShowDialogue(_selectedDialogue->_outro, false);
    }
    const CharacterTypes recruit = RecruitCharacter();
    // RecruitCharacter returns None unless a subclass overrides it, and then neither roster nor
    // pop-up is touched.
    if (recruit != CharacterTypes::None) {
        if (SaveGameManager* save = ServiceOrNull<SaveGameManager>()) {
            save->AddCharacterToRoster(recruit);
        }
        if (AllyRecruitmentPopUpHelper* popup = AllyRecruitmentPopUp()) {
            co_await popup->ShowAllyRecruitmentPopUp(recruit, false);
        }
    }
    SaveData::LevelDialogData record;
    // Index -1 means that no beaten set has been used yet, so the rotation's next step gives set
    // 0. A record that is already Beaten is left alone, or every win would throw the rotation back
    // to its start.
    if (!GetLastSeenDialogSave(record) || record.State != State::Beaten) {
        SaveCurrentDialogIndex(State::Beaten, -1);
    }
}

void BossLevelScript::DEBUG_StartConfessionNow() { StartCoroutine(ConfessionRoutine()); }

// ---- Knock-outs ---------------------------------------------------------------------------------

void BossLevelScript::HandlePawnEliminated(PawnHandler* deadPawn) {
    // The null test matters: without it a null pawn would equal an unset boss and clear the
    // opposing team.
    if (deadPawn != nullptr && deadPawn == _boss.get()) {
        RemoveAllNonBossEnemies();
    }
}

void BossLevelScript::RemoveAllNonBossEnemies() {
    TeamManager* teams = ServiceOrNull<TeamManager>();
    if (teams == nullptr) {
        return;
    }
    // This is a copy of the team list, so the removals started below can change the team without
    // disturbing the loop.
    const std::vector<PawnHandler*> opponents = teams->GetTeamList(Team::Team2);
    for (auto it = opponents.rbegin(); it != opponents.rend(); ++it) {
        if (*it != _boss.get()) {
            // The removals are started and not awaited, so they overlap and this method returns
            // without waiting for them to finish.
            StartCoroutine(teams->RemovePawnSilentlyRoutine(*it));
        }
    }
}

// ---- Blinks -------------------------------------------------------------------------------------

engine::Routine BossLevelScript::BlinkCloseRoutine() {
    // The section is a local of the coroutine, so it lasts through every wait until the routine
    // ends. The HUD stays hidden afterwards; BlinkOpenRoutine brings it back.
    DisabledInputSection section = DisabledInputSection::Begin();
    HideHUD(true);
    DeselectCharacter();
    co_await WaitForSeconds(0.5f);
    // The flag is shared with the callback, which may fire after the timeout has ended this
    // routine and its locals.
    auto closed = std::make_shared<bool>(false);
    if (TransitionManager* transitions = ServiceOrNull<TransitionManager>()) {
        transitions->PlayTransitionOut<virel::BlinkTransition>([closed] { *closed = true; });
    }
    const float start = engine::Time::time();
    // The time limit also covers a transition that never started, as when there is no manager, so
    // the script cannot hang here.
    while (!*closed && engine::Time::time() - start < BlinkTimeoutSeconds) {
        co_await engine::NextFrame{};
    }
    if (!*closed) {
        VirelLog::Warn("The closing blink did not play; the script goes on without it");
    }
}

engine::Routine BossLevelScript::BlinkOpenRoutine() {
    DisabledInputSection section = DisabledInputSection::Begin();
    // The HUD is hidden again because this routine may run without a closing blink before it. It
    // returns only after the eyes are open and half a second has passed.
    HideHUD(true);
    DeselectCharacter();
    auto opened = std::make_shared<bool>(false);
    if (TransitionManager* transitions = ServiceOrNull<TransitionManager>()) {
        transitions->PlayTransitionIn<virel::BlinkTransition>([opened] { *opened = true; });
    }
    const float start = engine::Time::time();
    while (!*opened && engine::Time::time() - start < BlinkTimeoutSeconds) {
        co_await engine::NextFrame{};
    }
    if (!*opened) {
        VirelLog::Warn("The opening blink did not play; the script goes on without it");
    }
    co_await WaitForSeconds(0.5f);
    HideHUD(false);
}

void BossLevelScript::BlinkClear() {
    if (TransitionManager* transitions = ServiceOrNull<TransitionManager>()) {
        transitions->ClearTransition();
    }
}

namespace {

void ContinueTheRun() {
    if (RunManager* run = ServiceOrNull<RunManager>()) {
        run->ContinueRun();
    } else {
        VirelLog::Error("No run manager: the run cannot continue to its next level");
    }
}

// Runs on the transition service, which outlives this level's scene. Whatever the transition does, the
// run is continued once, and canvas changes and input come back.
engine::Routine NextSceneBlink(engine::Ref<TransitionManager> transitions) {
    // This state is shared between the routine and the three transition callbacks, so it lives on
    // the heap and stays valid if a callback fires after the routine has ended.
    struct Blink {
        bool eyesClosed = false;
        bool eyesOpen = false;
        bool continued = false;
        float closedAt = 0.0f;
        void Continue() {
            // Both the closing callback and the timeout path call this, and only the first call
            // moves the run on. A late callback therefore cannot skip a level.
            if (!continued) {
                continued = true;
                closedAt = engine::Time::unscaledTime();
                ContinueTheRun();
            }
        }
    };
    auto blink = std::make_shared<Blink>();
    DisabledInputSection section = DisabledInputSection::Begin();
    // A blink is not started over a transition that is running or holding the screen; the run then
    // continues through the timeout path below.
    const bool canPlay = transitions && !transitions->IsTransitioning() && !transitions->IsHoldingScreen();
    if (canPlay) {
        transitions->PlayTransitionOutIn<virel::BlinkTransition>(
            [blink] {
                blink->eyesClosed = true;
                blink->Continue();
            },
            [blink] {
                // The eyes stay closed until this returns true: when the next match reaches its
                // Intro state, or more than 10 seconds after the run was continued.
                MatchManager* match = ServiceOrNull<MatchManager>();
                const bool nextMatchLoaded = match != nullptr && match->CurrentState() == MatchManager::State::Intro;
                return nextMatchLoaded ||
                       engine::Time::unscaledTime() - blink->closedAt > BossLevelScript::NextSceneTimeoutSeconds;
            },
            [blink] { blink->eyesOpen = true; });
    }
    // Unscaled time is used throughout, so a paused or slowed game clock cannot stretch these
    // limits.
    float start = engine::Time::unscaledTime();
    while (!blink->eyesClosed && engine::Time::unscaledTime() - start < BaseLevelScript::BlinkTimeoutSeconds) {
        co_await engine::NextFrame{};
    }
    if (!blink->continued) {
        VirelLog::Warn("The blink to the next scene did not play; the run continues without it");
        blink->Continue();
    }
    start = engine::Time::unscaledTime();
    // The opening may only begin after the full 10 seconds of the hold, so one more blink timeout
    // is added to let it finish.
    const float limit = BossLevelScript::NextSceneTimeoutSeconds + BaseLevelScript::BlinkTimeoutSeconds;
    while (canPlay && !blink->eyesOpen && engine::Time::unscaledTime() - start < limit) {
        co_await engine::NextFrame{};
    }
    // This undoes the block set in BlinkTransitionToNextScene. Both waits above are bounded, so a
    // failed blink cannot leave the canvases locked.
    if (CanvasManager* canvases = ServiceOrNull<CanvasManager>()) {
        canvases->SetBlockCanvasChanges(false);
    }
}

} // namespace

void BossLevelScript::BlinkTransitionToNextScene() {
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    if (canvases != nullptr) {
        canvases->Hide();
    }
    PawnHUDSwitch::SetActiveForAllPawnHUDs(false);
    TransitionManager* transitions = ServiceOrNull<TransitionManager>();
    // The blink outlives this level's scene: it runs on the interface, which survives scene loads (the
    // transition service itself is disabled while idle).
    if (transitions == nullptr || canvases == nullptr) {
        VirelLog::Warn("No transition service: the run continues to its next level without a blink");
        ContinueTheRun();
        return;
    }
    // The block goes on before the coroutine starts, because NextSceneBlink is what lifts it. The
    // path without a blink returns earlier and never sets it.
    canvases->SetBlockCanvasChanges(true);
    canvases->StartCoroutine(NextSceneBlink(transitions));
}

} // namespace virel
