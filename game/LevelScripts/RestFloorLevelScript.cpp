/*
 * Runs a rest floor: opening dialogue, a gift of an ability or memoria, an optional shortcut
 * choice, then an exit the player takes by button. MainRoutine ends once a popup is up; the
 * popup's callback carries on through OnAbilitySelected or OnMemoriaSelected, which lead to the
 * shortcut choice or to EnableExit. Gift draws advance a private copy of the saved random state,
 * and seen gifts are buffered, until OnExitRequested writes both to the save. The gift itself is
 * acquired later, in PlayerWonOutroRoutine.
 */
#include "game/LevelScripts/RestFloorLevelScript.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Templates.h"
#include "game/Audio/AudioManager.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/Core/Abilities/AbilityDefinitions.h"
#include "game/Core/BoardItems/Dreamcoat.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/GameSpeedManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/HelperClasses/DeterministicRNG.h"
#include "game/LevelScripts/AllyRestFloorSpawner.h"
#include "game/MetaGame/ChallengeDefinitions.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveData.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Match/PawnHUDManager.h"
#include "game/UI/Popups/ChooseAbilityScreen.h"
#include "game/UI/Popups/ReceiveAbilityScreen.h"
#include "game/UI/Popups/ShortcutChoiceScreen.h"
#include "game/UI/Tutorial/TutorialPopupService.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(RestFloorLevelScript);

namespace {

using kestrel::ServiceOrNull;

// Gives the manager out only when it holds a save record, so one null test covers both the service
// and its data.
SaveGameManager* Save() {
    SaveGameManager* save = ServiceOrNull<SaveGameManager>();
    return save != nullptr && save->saveData() != nullptr ? save : nullptr;
}

// Null as well when the canvas in that place is of another type, so callers test the result before
// use.
MatchHudCanvas* Hud() {
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    return canvases != nullptr ? dynamic_cast<MatchHudCanvas*>(canvases->MatchHudCanvas()) : nullptr;
}

int ChapterIndex() {
    RunManager* run = ServiceOrNull<RunManager>();
    return run != nullptr ? run->CurrentChapterIndex() : 0;
}

int LevelIndex() {
    RunManager* run = ServiceOrNull<RunManager>();
    return run != nullptr ? run->CurrentLevelIndex() : 0;
}

template <typename T>
bool Contains(const std::vector<T>& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Keeps draws even: a memoria that is both a starting one and an unlocked one takes one place in
// the pool, not two.
template <typename T>
void AppendDistinct(std::vector<T>& list, T value) {
    if (!Contains(list, value)) {
        list.push_back(value);
    }
}

bool IsEmptyKey(const std::optional<std::string>& key) { return !key.has_value() || key->empty(); }

// The search goes on behind the inserted text, so a replacement that contains the target is not
// replaced again. The target must not be empty, since an empty one is found at every position.
std::string ReplaceAll(std::string text, const std::string& target, const std::string& with) {
    for (std::size_t at = text.find(target); at != std::string::npos; at = text.find(target, at + with.size())) {
        text.replace(at, target.size(), with);
    }
    return text;
}

} // namespace

// ---- Designer data ---------------------------------------------------------------------------------

RestFloorLevelScript::RestFloorDialogPack RestFloorLevelScript::ReadPack(const engine::Json& json, const std::string& where) {
    // Keys that are absent or not strings stay unset, and DialogueOf passes over an unset key
    // without a message.
    RestFloorDialogPack pack;
    if (!json.is_object()) {
        VirelLog::Error(where + ": a rest-floor dialogue pack must be an object; an empty pack is used");
        return pack;
    }
    const auto key = [&](const char* name, std::optional<std::string>& out) {
        if (json.contains(name) && json[name].is_string()) {
            out = json[name].get<std::string>();
        }
    };
    key("_crystalVirel_intro", pack._crystalVirel_intro);
    key("_crystalVirel_pre", pack._crystalVirel_pre);
    key("_crystalVirel_post", pack._crystalVirel_post);
    key("_crystalVirel_outro", pack._crystalVirel_outro);
    return pack;
}

void RestFloorLevelScript::Serialize(engine::Archive& archive) {
    BaseTutorialLevelScript::Serialize(archive);
    // The dialogue lists are read straight from the JSON. A list that is present replaces the one
    // held so far; one that is absent leaves it as it was.
    if (const engine::Json* in = archive.input(); in != nullptr && in->is_object()) {
        if (in->contains("_dialogList")) {
            _dialogList.clear();
            const engine::Json& list = (*in)["_dialogList"];
            if (list.is_array()) {
                for (const engine::Json& entry : list) {
                    // A faulty entry still adds an empty pack, so the packs behind it keep their
                    // positions. The save refers to packs by position.
                    _dialogList.push_back(ReadPack(entry, archive.context()));
                }
            } else {
                VirelLog::Error(archive.context() + ": '_dialogList' must be a list");
            }
        }
        // Null counts as no pack. Another value that is no object gives an empty pack, which
        // OnPreSetup passes over because its intro key is empty.
        if (in->contains("_sensitiveDialog") && !(*in)["_sensitiveDialog"].is_null()) {
            _sensitiveDialog = ReadPack((*in)["_sensitiveDialog"], archive.context());
        }
        if (in->contains("_shortcutDialogList")) {
            _shortcutDialogList.clear();
            const engine::Json& list = (*in)["_shortcutDialogList"];
            // A value that is no list reads as an empty one. An entry without a usable string
            // keeps its place with an empty text, because GetShortcutDialogue picks by position.
            for (const engine::Json& entry : list.is_array() ? list : engine::Json::array()) {
                ShortcutDialogPack pack;
                if (entry.is_object() && entry.contains("_shortcutDialogString") && entry["_shortcutDialogString"].is_string()) {
                    pack._shortcutDialogString = entry["_shortcutDialogString"].get<std::string>();
                }
                _shortcutDialogList.push_back(pack);
            }
        }
    }
    ReadTile(archive, "_crystalVirelPos", _crystalVirelPos);
    ReadCharacter(archive, "_dummyCharacterType", _dummyCharacterType);
    ReadTiles(archive, "_dummyPos", _dummyPos);
    archive.Field("_dummySpawnEffect", _dummySpawnEffect);
    archive.Field("_chooseAbilityPopup", _chooseAbilityPopup);
    archive.Field("_receiveAbilityPopup", _receiveAbilityPopup);
    archive.Field("_shortcutChoicePopup", _shortcutChoicePopup);
    archive.Field("_shortcutLevel", _shortcutLevel);
    ReadText(archive, "_tutorialPopup", _tutorialPopup);
    archive.Field("_shortcutTutorialDuration", _shortcutTutorialDuration);
    archive.Field("_momShouldMakeAVisit", _momShouldMakeAVisit);
    ReadCharacter(archive, "_mumType", _mumType);
    ReadTile(archive, "_momPos", _momPos);
    archive.Field("_shouldMergeHappen", _shouldMergeHappen);
    archive.Field("_postMergeDialogue", _postMergeDialogue);
    archive.Field("_mergeEffect", _mergeEffect);
    archive.Field("_mergeDelay1", _mergeDelay1);
    archive.Field("_mergeDelay2", _mergeDelay2);
    archive.Field("_mergeTimeScale", _mergeTimeScale);
    archive.Field("_allyRestFloorSpawner", _allyRestFloorSpawnerName);
}

void RestFloorLevelScript::Awake() {
    BaseTutorialLevelScript::Awake();
    // Serialize reads just the object's name; the component behind it is looked up here, and later
    // steps test the reference before using it.
    if (!_allyRestFloorSpawnerName.empty()) {
        _allyRestFloorSpawner = FindComponentOn<AllyRestFloorSpawner>(_allyRestFloorSpawnerName);
    }
}

// ---- Set-up ------------------------------------------------------------------------------------------

void RestFloorLevelScript::OnPreSetup() {
    BaseTutorialLevelScript::OnPreSetup();
    if (MatchHudCanvas* hud = Hud()) {
        // Both groups start hidden. The rest-floor buttons, and with them the way out, appear in
        // ShowRestFloorHud once the gift has been dealt with.
        hud->SetStandardButtonGroupVisibility(false);
        hud->SetRestFloorButtonGroupVisibility(false);
        _exitRequested = hud->ExitRestFloorRequested.Subscribe([this] { OnExitRequested(); });
    }
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        // Knocking out the practice dummy must not end the match; the floor is left through
        // OnExitRequested. OnDestroy takes back both settings.
        match->SetDisallowMatchEnd(true);
        match->UseDiscreteTurnStarts = true;
    }
    if (TeamManager* teams = ServiceOrNull<TeamManager>()) {
        _pawnKOComplete = teams->OnPawnKOComplete.Subscribe([this](PawnHandler* pawn) { OnPawnKOComplete(pawn); });
    }

    // The alternative pack needs both an intro key and the player's setting. Otherwise the pack
    // comes from the rotation, and with no packs at all an empty one keeps the floor running
    // without dialogue.
    if (_sensitiveDialog && !IsEmptyKey(_sensitiveDialog->_crystalVirel_intro) &&
        SettingsPref::ZorDialogueOption() == ZorDialogueOptions::UseAlternativeZorLine) {
        _selectedDialog = *_sensitiveDialog;
    } else if (!_dialogList.empty()) {
        _selectedDialog = GetDialogPack();
    } else {
        _selectedDialog = RestFloorDialogPack{};
    }

    if (SaveGameManager* save = Save()) {
        // A copy: the draws below advance it, and the saved state stays put until the exit is
        // taken. A floor loaded again before that starts its draws from the same state.
        _RNGStateCache = save->DeterministicRNGState();
    } else {
        VirelLog::Error("Rest floor: no save record; the gifts are drawn from an empty random state");
        _RNGStateCache = RandomGeneratorState{};
    }
    _abilitiesSeenInRestFloor.clear();
    // Two is the largest number of abilities shown at once, in the chapter 1 choice.
    _abilitiesSeenInRestFloor.reserve(2);
}

// Moves one pack on from the one recorded for this chapter and level. With three packs, a recorded
// 1 gives 2, and a recorded 2 gives (3 % 3 + 3) % 3 = 0; with no record the first pack is used.
// The index is remembered here and recorded in OnExitRequested.
RestFloorLevelScript::RestFloorDialogPack RestFloorLevelScript::GetDialogPack() {
    if (_dialogList.empty()) {
        VirelLog::Error("Rest floor: no dialogue packs to choose from");
        _dialogIndexUsed = -1;
        return RestFloorDialogPack{};
    }
    const int count = static_cast<int>(_dialogList.size());
    int index = 0;
    SaveData::LevelDialogData record;
    if (SaveGameManager* save = Save(); save != nullptr && save->GetLevelDialogData(ChapterIndex(), LevelIndex(), record)) {
        // A stored -1 (the sensitive pack) or an index from a longer list still lands inside this one.
        index = ((record.Index + 1) % count + count) % count;
    }
    _dialogIndexUsed = index;
    return _dialogList[static_cast<std::size_t>(index)];
}

void RestFloorLevelScript::OnPostSetup() {
    BaseTutorialLevelScript::OnPostSetup();
    _crystalVirel = SpawnCharacter(CharacterTypes::ChapterZeroTeammate, _crystalVirelPos, Team::Team1, 1);
    if (_crystalVirel) {
        if (MatchHudCanvas* hud = Hud(); hud != nullptr && hud->GetPawnHUDManager() != nullptr) {
            hud->GetPawnHUDManager()->SetActiveForPawnHUD(_crystalVirel.get(), false);
        }
    }
    // Looks for a dummy already placed in the level, so that EnableExit does not add a second one.
    AdoptLevelDummy();
    if (_allyRestFloorSpawner) {
        // The spawner gets its dialogue owner before it is set up and before it is asked whether
        // an ally can be shown.
        _allyRestFloorSpawner->SetDialogueOwner(this);
        _allyRestFloorSpawner->SetUp(ChapterIndex());
    }
    // An ally takes precedence over the mother's visit. EnableExit makes the same test before
    // removing her, so the two conditions have to stay alike.
    const bool allyToShow = _allyRestFloorSpawner && _allyRestFloorSpawner->CanShowAllySpawn();
    if (_momShouldMakeAVisit && !allyToShow) {
        _mom = SpawnCharacter(_mumType, _momPos, Team::Team2, 1);
    }
}

std::optional<std::vector<BaseLevelScript::PartFactory>> RestFloorLevelScript::GetRoutineParts() {
    return std::vector<PartFactory>{[this] { return MainRoutine(); }};
}

// ---- The gift ----------------------------------------------------------------------------------------

const AbilityDefinitions* RestFloorLevelScript::Abilities() const {
    // The team manager's table comes first and the canvas manager's is the fallback; the result is
    // null when neither has one.
    if (TeamManager* teams = ServiceOrNull<TeamManager>(); teams != nullptr && teams->AbilityDefinitions() != nullptr) {
        return teams->AbilityDefinitions();
    }
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    return canvases != nullptr ? canvases->AbilityDefinitions() : nullptr;
}

PawnHandler* RestFloorLevelScript::Virel() const {
    TeamManager* teams = ServiceOrNull<TeamManager>();
    return teams != nullptr ? teams->GetCharacterWithTypeAndTeam(CharacterTypes::Virel, Team::Team1) : nullptr;
}

std::vector<AbilityTypes> RestFloorLevelScript::AbilityPool() const {
    SaveGameManager* save = Save();
    const AbilityDefinitions* abilities = Abilities();
    if (save == nullptr || abilities == nullptr) {
        VirelLog::Error("Rest floor: no save record or ability table; the ability pool is empty");
        return {};
    }
    // In chapter 1 the pool is the restricted one until chapter 4 has been reached: a furthest
    // chapter of 3 still restricts it, 4 opens the full pool.
    if (ChapterIndex() == 1 && save->FurthestChapterReached() < 4) {
        return abilities->GetAcquirableAbilitiesForChapter1(save->GetAcquiredVirelAbilities(), save->GetUnlockedVirelAbilities());
    }
    return abilities->GetAllVirelAcquirableAbilities(save->GetAcquiredVirelAbilities(), save->GetUnlockedVirelAbilities());
}

// The key is taken by value because the routine can be suspended: the copy lives in the
// coroutine's frame, whatever happens to the caller's string meanwhile.
engine::Routine RestFloorLevelScript::DialogueOf(std::optional<std::string> key) {
    if (!IsEmptyKey(key)) {
        co_await Dialogue(*key);
    }
}

// Plays the opening, settles on a gift and opens its popup, without waiting for the answer. Each
// way out of this routine must lead to EnableExit in the end, through a callback or directly, or
// the player could not leave the floor.
engine::Routine RestFloorLevelScript::MainRoutine() {
    if (PawnHandler* virel = Virel()) {
        virel->SetInfiniteAP(true);
    }
    if (_crystalVirel) {
        _crystalVirel->SetInfiniteAP(true);
    }
    std::vector<DialogueLineData> lines;
    // The two keys are joined into one list so that they play as a single dialogue; an unset key
    // adds nothing.
    for (const std::optional<std::string>& key : {_selectedDialog._crystalVirel_intro, _selectedDialog._crystalVirel_pre}) {
        if (!IsEmptyKey(key)) {
            const std::vector<DialogueLineData> part = GetDialogFromLocalisation(*key);
            lines.insert(lines.end(), part.begin(), part.end());
        }
    }
    if (std::optional<engine::Coroutine> dialogue = ShowDialogue(lines)) {
        co_await *dialogue;
    }

    std::vector<AbilityTypes> pool = AbilityPool();
    // Chapter 1 lets the player choose between two abilities while at least two remain. With a
    // smaller pool it goes on to the single gift below, like the other chapters.
    if (ChapterIndex() == 1 && pool.size() >= 2) {
        // Drawn without putting back: with five abilities the first draw is from five, and the
        // second from the four left after the erase, so one entry cannot be offered twice. The
        // pool is a local copy, so erasing from it changes nothing elsewhere.
        const int first = DeterministicRNG::Range(0, static_cast<int>(pool.size()), _RNGStateCache);
        const AbilityTypes a = pool[static_cast<std::size_t>(first)];
        pool.erase(pool.begin() + first);
        const AbilityTypes b = pool[static_cast<std::size_t>(DeterministicRNG::Range(0, static_cast<int>(pool.size()), _RNGStateCache))];
        CanvasManager* canvases = ServiceOrNull<CanvasManager>();
        ChooseAbilityScreen* popup = canvases != nullptr ? canvases->ShowCustomPopup<ChooseAbilityScreen>(_chooseAbilityPopup, nullptr) : nullptr;
        // Both offers count as seen, the refused one too, so later floors prefer abilities that
        // have not been shown.
        _abilitiesSeenInRestFloor.push_back(a);
        _abilitiesSeenInRestFloor.push_back(b);
        if (popup == nullptr) {
            VirelLog::Error("Rest floor: the ability choice '" + _chooseAbilityPopup + "' cannot be shown; the first ability is given");
            OnAbilitySelected(a);
            co_return;
        }
        // The callback holds a reference that is checked on use instead of a bare this, because
        // the script may be destroyed before the player answers; the answer is then dropped.
        engine::Ref<RestFloorLevelScript> self(this);
        popup->Show(a, b, Abilities(), [self](AbilityTypes chosen) {
            if (RestFloorLevelScript* script = self.get()) {
                script->OnAbilitySelected(chosen);
            }
        });
        co_return;
    }

    AbilityOrMemoria reward;
    // A reward from a challenge goes before the random gift and makes no draw, so it leaves the
    // random state as it is.
    if (TryGetUnseenAbilityOrMemoriaFromChallenges(reward)) {
        if (reward.IsMemoria()) {
            ShowMemoriaPopup(reward.Memoria);
        } else {
            ShowAbilityPopup(reward.Ability);
        }
        co_return;
    }

    // The roll sets which kind is tried first, not which is given. At 0.7 an ability is tried
    // first, and an empty ability pool falls back to a memoria. The short circuit keeps a second
    // popup from opening after a success.
    const float roll = DeterministicRNG::Range(0.0f, 1.0f, _RNGStateCache);
    const bool given = roll > 0.5f ? (TryGiveAbility(pool) || TryGiveMemoria()) : (TryGiveMemoria() || TryGiveAbility(pool));
    if (!given) {
        VirelLog::Error("Couldn't find ability or memoria to award.");
        // Without a gift there is no popup and so no callback; the exit has to be opened from
        // here.
        StartCoroutine(EnableExit());
    }
}

bool RestFloorLevelScript::TryGetUnseenAbilityOrMemoriaFromChallenges(AbilityOrMemoria& out) {
    RunManager* run = ServiceOrNull<RunManager>();
    SaveGameManager* save = Save();
    if (run == nullptr || save == nullptr) {
        return false;
    }
    std::vector<const ChallengeDefinition*> challenges;
    for (const ChallengeSet& set : run->ChallengeDefinitions().ChallengeSets) {
        for (const auto& challenge : set.ChallengeList) {
            if (challenge) {
                challenges.push_back(challenge.get());
            }
        }
    }
    // Oldest unlock date first; the stable sort keeps challenges with equal dates in the order of
    // their definition.
    std::stable_sort(challenges.begin(), challenges.end(), [](const ChallengeDefinition* a, const ChallengeDefinition* b) {
        return a->GetUnlockDate() < b->GetUnlockDate();
    });
    for (const ChallengeDefinition* challenge : challenges) {
        // The list is in date order, so the search stops at the first locked challenge and those
        // sorted behind it are not considered.
        if (!challenge->IsUnlocked) {
            return false;
        }
        // A memoria qualifies when it is unlocked and was not acquired before. It is tested ahead
        // of the ability, so a challenge with both offers its ability on a later floor, once the
        // memoria has been acquired.
        if (challenge->Memoria != MemoriaTypes::None && !Contains(save->MemoriaEverAcquired(), challenge->Memoria) &&
            Contains(save->UnlockedVirelMemoria(), challenge->Memoria)) {
            out = AbilityOrMemoria::FromMemoria(challenge->Memoria);
            return true;
        }
        // An ability must also not have been shown on a rest floor. One that was shown and refused
        // therefore does not come back by this way while it is in the seen list.
        if (challenge->Ability != AbilityTypes::None && !Contains(save->AbilitiesEverAcquired(), challenge->Ability) &&
            Contains(save->UnlockedVirelAbilities(), challenge->Ability) &&
            !Contains(save->GetAbilitiesSeenInRestFloor(), challenge->Ability)) {
            out = AbilityOrMemoria::FromAbility(challenge->Ability);
            return true;
        }
    }
    return false;
}

bool RestFloorLevelScript::TryGiveAbility(const std::vector<AbilityTypes>& availableAbilities) {
    if (availableAbilities.empty()) {
        return false;
    }
    std::vector<AbilityTypes> candidates;
    // Without a save record the candidates stay empty, and the pick below comes from the whole
    // list.
    if (SaveGameManager* save = Save()) {
        for (AbilityTypes ability : availableAbilities) {
            if (!Contains(save->GetAbilitiesSeenInRestFloor(), ability)) {
                AppendDistinct(candidates, ability);
            }
        }
    }
    AbilityTypes pick;
    if (!candidates.empty()) {
        pick = candidates[static_cast<std::size_t>(DeterministicRNG::Range(0, static_cast<int>(candidates.size()), _RNGStateCache))];
    } else {
        // With nothing unseen left, the pick is from all available abilities and a new round
        // begins. The saved list is not cleared yet, just marked, so a floor left before the exit
        // changes nothing in the save.
        _clearAbilitiesSeen = true;
        pick = availableAbilities[static_cast<std::size_t>(
            DeterministicRNG::Range(0, static_cast<int>(availableAbilities.size()), _RNGStateCache))];
    }
    ShowAbilityPopup(pick);
    return true;
}

// Picks a memoria without showing or giving it; TryGiveMemoria and the shortcut choice both build
// on it. It returns false, with None in out, when there is no table or save record, or when each
// memoria on offer has been acquired.
bool RestFloorLevelScript::TryRollMemoria(MemoriaTypes& out) {
    out = MemoriaTypes::None;
    SaveGameManager* save = Save();
    TeamManager* teams = ServiceOrNull<TeamManager>();
    const MemoriaDefinitions* table = teams != nullptr ? teams->MemoriaDefinitions() : nullptr;
    // The canvas manager's table stands in when the team manager has none.
    if (table == nullptr) {
        if (CanvasManager* canvases = ServiceOrNull<CanvasManager>()) {
            table = canvases->MemoriaDefinitions();
        }
    }
    if (save == nullptr || table == nullptr) {
        VirelLog::Error("Rest floor: no save record or memoria table; no memoria can be rolled");
        return false;
    }
    std::vector<MemoriaTypes> pool;
    // The pool joins the starting and the unlocked memoria, less those already acquired.
    const std::vector<MemoriaTypes>* sources[] = {&table->VirelStartingMemoria(), &save->UnlockedVirelMemoria()};
    for (const std::vector<MemoriaTypes>* source : sources) {
        for (MemoriaTypes memoria : *source) {
            if (memoria != MemoriaTypes::None && !Contains(save->GetAcquiredVirelMemoria(), memoria)) {
                AppendDistinct(pool, memoria);
            }
        }
    }
    std::vector<MemoriaTypes> candidates;
    for (MemoriaTypes memoria : pool) {
        if (!Contains(save->GetSeenVirelMemoria(), memoria)) {
            candidates.push_back(memoria);
        }
    }
    // If the pool holds two memoria and both were seen, the draw is from both again and the seen
    // list is marked for clearing; on exit it then starts over with the one given. An empty pool
    // is the one case here without a result.
    if (candidates.empty()) {
        if (pool.empty()) {
            return false;
        }
        _clearMemoriaSeen = true;
        candidates = pool;
    }
    out = candidates[static_cast<std::size_t>(DeterministicRNG::Range(0, static_cast<int>(candidates.size()), _RNGStateCache))];
    return true;
}

bool RestFloorLevelScript::TryGiveMemoria() {
    MemoriaTypes memoria = MemoriaTypes::None;
    if (!TryRollMemoria(memoria)) {
        return false;
    }
    ShowMemoriaPopup(memoria);
    return true;
}

void RestFloorLevelScript::ShowAbilityPopup(AbilityTypes type) {
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    engine::Ref<RestFloorLevelScript> self(this);
    // The popup is created with its closing callback first and filled by Show afterwards, so a
    // popup that cannot be created is noticed before it is used.
    ReceiveAbilityScreen* popup = canvases != nullptr ? canvases->ShowCustomPopup<ReceiveAbilityScreen>(_receiveAbilityPopup, [self, type] {
        if (RestFloorLevelScript* script = self.get()) {
            script->OnAbilitySelected(type);
        }
    })
                                                      : nullptr;
    // Recorded before the null test, because the ability is given even when the popup fails.
    _abilitiesSeenInRestFloor.push_back(type);
    if (popup == nullptr) {
        VirelLog::Error("Rest floor: the popup '" + _receiveAbilityPopup + "' cannot be shown; the ability is given without it");
        // Calling the handler directly keeps the chain going to the shortcut choice or the exit,
        // as the popup's callback would have done.
        OnAbilitySelected(type);
        return;
    }
    popup->Show(type);
}

void RestFloorLevelScript::ShowMemoriaPopup(MemoriaTypes type) {
    TeamManager* teams = ServiceOrNull<TeamManager>();
    const MemoriaDefinitions* table = teams != nullptr ? teams->MemoriaDefinitions() : nullptr;
    if (table == nullptr) {
        if (CanvasManager* canvases = ServiceOrNull<CanvasManager>()) {
            table = canvases->MemoriaDefinitions();
        }
    }
    const MemoriaDefinition* definition = table != nullptr ? table->GetMemoria(type) : nullptr;
    // A type without a definition cannot be shown or equipped, so the floor goes on without a
    // gift.
    if (definition == nullptr) {
        VirelLog::Error("Rest floor: no memoria definition for " + ToString(type) + "; the exit opens without it");
        StartCoroutine(EnableExit());
        return;
    }
    ShowMemoriaPopup(definition);
}

void RestFloorLevelScript::ShowMemoriaPopup(const MemoriaDefinition* definition) {
    if (definition == nullptr) {
        VirelLog::Error("Rest floor: no memoria to show; the exit opens without it");
        StartCoroutine(EnableExit());
        return;
    }
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    engine::Ref<RestFloorLevelScript> self(this);
    // The callback keeps the definition as a plain pointer, so the table it comes from must stay
    // loaded as long as the popup is open.
    ReceiveAbilityScreen* popup = canvases != nullptr ? canvases->ShowCustomPopup<ReceiveAbilityScreen>(_receiveAbilityPopup, [self, definition] {
        if (RestFloorLevelScript* script = self.get()) {
            script->OnMemoriaSelected(definition);
        }
    })
                                                      : nullptr;
    if (popup == nullptr) {
        VirelLog::Error("Rest floor: the popup '" + _receiveAbilityPopup + "' cannot be shown; the memoria is given without it");
        OnMemoriaSelected(definition);
        return;
    }
    popup->Show(*definition);
}

// Equips the ability and remembers it for the save. It is reached from the popups' callbacks or
// directly when a popup is missing, and it goes on to the next step even when the ability is
// refused.
void RestFloorLevelScript::OnAbilitySelected(AbilityTypes type) {
    const AbilityDefinitions* abilities = Abilities();
    if (type != AbilityTypes::None && abilities != nullptr && abilities->FindTemplate(type) != nullptr) {
        _abilityToGive = type;
        // On an ordinary floor the gift is one or the other, so taking an ability drops a
        // remembered memoria. On a shortcut level both may stand, since a memoria can follow the
        // shortcut choice.
        if (!_shortcutLevel) {
            _memoriaToGive = MemoriaTypes::None;
        }
        if (PawnHandler* virel = Virel()) {
            // Equipped at once, so the player can try it on the dummy; the save acquires it in
            // PlayerWonOutroRoutine.
            virel->SetAbility(type);
        }
        if (AudioManager* audio = ServiceOrNull<AudioManager>()) {
            audio->PlayAbilityPickedSound(type);
        }
    } else {
        VirelLog::Error("Rest floor: the chosen ability " + ToString(type) + " is not in the ability table; nothing is equipped");
    }
    // Starts exactly one of the two routines. The shortcut routine opens the exit itself, or
    // leaves that to the popup's answer.
    StartCoroutine(ShouldShowShortcutChoice() ? ShortcutChoiceRoutine() : EnableExit());
}

void RestFloorLevelScript::OnMemoriaSelected(const MemoriaDefinition* definition) {
    if (definition != nullptr) {
        _memoriaToGive = definition->Type;
        // The counterpart of the rule in OnAbilitySelected: a remembered ability survives on
        // shortcut levels alone.
        if (!_shortcutLevel) {
            _abilityToGive = AbilityTypes::None;
        }
        if (PawnHandler* virel = Virel()) {
            virel->SetMemoria(definition->Type);
        }
    }
    if (ShouldShowShortcutChoice()) {
        StartCoroutine(ShortcutChoiceRoutine());
        return;
    }
    StartCoroutine(EnableExit());
    SaveGameManager* save = Save();
    // A memoria picked after the shortcut choice arrives here, because ShouldShowShortcutChoice is
    // false once that popup was shown. Empowering follows the equipping above.
    if (_shortcutLevel && save != nullptr && save->RunShuffleData().EmpowerVirel) {
        if (TeamManager* teams = ServiceOrNull<TeamManager>()) {
            teams->ManuallyEmpowerVirel();
        }
    }
}

// ---- The shortcut --------------------------------------------------------------------------------------

bool RestFloorLevelScript::ShouldShowShortcutChoice() const {
    // Offered at most once per floor, and not before the second chapter has been reached, so a
    // first run goes straight to the exit.
    SaveGameManager* save = Save();
    return _shortcutLevel && !_shownShortcutPopup && save != nullptr && save->FurthestChapterReached() > 1;
}

std::string RestFloorLevelScript::GetShortcutDialogue() {
    SaveGameManager* save = Save();
    int index = 0;
    // Entry 0 is kept for the first time; later visits draw from entry 1 on. The draw uses the
    // general random source instead of the cached state, so the choice of a line does not shift
    // the gifts.
    if (save != nullptr && save->SeenShortcutDialogue()) {
        index = engine::Random::Range(1, ShortcutDialogueCount);
    } else if (save != nullptr) {
        save->SetSeenShortcutDialogue(true);
    }
    if (index >= static_cast<int>(_shortcutDialogList.size())) {
        // Short designer lists fall back to their first entry rather than reading past the end.
        VirelLog::Error("Rest floor: the shortcut dialogue list holds " + std::to_string(_shortcutDialogList.size()) +
                        " entries, entry " + std::to_string(index) + " was asked for");
        index = 0;
    }
    // An empty list gives an empty text, which DialogueOf skips, so the choice still opens.
    return _shortcutDialogList.empty() ? std::string() : _shortcutDialogList[static_cast<std::size_t>(index)]._shortcutDialogString;
}

engine::Routine RestFloorLevelScript::ShortcutChoiceRoutine() {
    // The line after the gift is played here; the flag set below keeps EnableExit from playing it
    // a second time.
    co_await DialogueOf(_selectedDialog._crystalVirel_post);
    const std::string shortcutDialogue = GetShortcutDialogue();
    co_await DialogueOf(shortcutDialogue);
    _shownShortcutPopup = true;
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    ShortcutChoiceScreen* popup = canvases != nullptr ? canvases->ShowCustomPopup<ShortcutChoiceScreen>(_shortcutChoicePopup, nullptr) : nullptr;
    MemoriaTypes memoria = MemoriaTypes::None;
    const MemoriaDefinition* prerolled = nullptr;
    // Rolled before the player answers, so the random state advances equally for either answer,
    // and the popup can be handed the very memoria that would be given. With nothing to roll, the
    // definition stays null.
    if (TryRollMemoria(memoria)) {
        TeamManager* teams = ServiceOrNull<TeamManager>();
        const MemoriaDefinitions* table = teams != nullptr ? teams->MemoriaDefinitions() : nullptr;
        if (table == nullptr && canvases != nullptr) {
            table = canvases->MemoriaDefinitions();
        }
        prerolled = table != nullptr ? table->GetMemoria(memoria) : nullptr;
    }
    if (popup == nullptr) {
        VirelLog::Error("Rest floor: the shortcut choice '" + _shortcutChoicePopup + "' cannot be shown; the exit opens");
        StartCoroutine(EnableExit());
        co_return;
    }
    engine::Ref<RestFloorLevelScript> self(this);
    popup->Show(prerolled, [self](const MemoriaDefinition* chosen) {
        if (RestFloorLevelScript* script = self.get()) {
            script->OnShortcutChoiceSelected(chosen);
        }
    });
}

void RestFloorLevelScript::OnShortcutChoiceSelected(const MemoriaDefinition* prerolledMemoria) {
    SaveGameManager* save = Save();
    // The save's flag must be up to date when the callback arrives. The pre-rolled memoria is
    // given when empowering is on and the roll found one; every other answer opens the exit.
    if (save != nullptr && save->RunShuffleData().EmpowerVirel && prerolledMemoria != nullptr) {
        ShowMemoriaPopup(prerolledMemoria);
        return;
    }
    StartCoroutine(EnableExit());
}

std::string RestFloorLevelScript::ShortcutTutorialMessage() const {
    SaveGameManager* save = Save();
    const int chapter = save != nullptr ? save->FurthestChapterReached() : 0;
    // The placeholder becomes the furthest chapter reached: with a value of 3, each "{0}" in the
    // text reads "3".
    return ReplaceAll(TextOf(_tutorialPopup), "{0}", std::to_string(chapter));
}

engine::Routine RestFloorLevelScript::ShowShortcutTutorialMessage() {
    co_await engine::NextFrame{};
    TutorialPopupService* popup = ServiceOrNull<TutorialPopupService>();
    SaveGameManager* save = Save();
    if (popup == nullptr) {
        co_return;
    }
    const std::string text = ShortcutTutorialMessage();
    // Once the keyword is set, the message is a reminder that closes by itself after the set
    // duration. The first time it waits for the player's OK, and the keyword is set after that.
    if (save != nullptr && save->CheckKeyword(ShortcutUsedKeyword)) {
        co_await OpenTutorialText(text, false, false);
        co_await engine::WaitForSeconds{_shortcutTutorialDuration};
        co_await CheckAndCloseTutorialText();
        co_return;
    }
    co_await OpenTutorialText(text, true, true);
    // The save is fetched again, since it may have gone while the text was open.
    if (SaveGameManager* live = Save()) {
        live->TrySetKeyword(ShortcutUsedKeyword, false);
    }
}

// ---- The exit ------------------------------------------------------------------------------------------

engine::Routine RestFloorLevelScript::EnableExit() {
    // Several paths start this routine. The flag is raised before the first wait, so a second
    // start returns at once and the dialogue, the merge and the dummy do not happen twice.
    // OnExitRequested reads the same flag.
    if (_exitOpened) {
        co_return;
    }
    _exitOpened = true;
    // ShortcutChoiceRoutine has already played this line if its popup flag is set.
    if (!_shownShortcutPopup) {
        co_await DialogueOf(_selectedDialog._crystalVirel_post);
    }
    const bool allyToShow = _allyRestFloorSpawner && _allyRestFloorSpawner->CanShowAllySpawn();
    if (_momShouldMakeAVisit && !allyToShow) {
        TeamManager* teams = ServiceOrNull<TeamManager>();
        if (_mom && teams != nullptr) {
            if (AudioManager* audio = ServiceOrNull<AudioManager>()) {
                audio->PlayPawnRemovedSound(_mom.get());
            }
            // Waits for the removal, so the mother is gone before the merge or an ally's scene
            // begins.
            co_await teams->RemovePawnSilentlyRoutine(_mom.get());
        } else {
            VirelLog::Error("Mum should have made a visit but I can't find a mom to remove :(");
        }
    }
    PawnHandler* virel = Virel();
    if (_shouldMergeHappen && virel != nullptr && _crystalVirel) {
        // The heroine is held by a checked reference because she is used again after two waits,
        // when the plain pointer could be stale.
        engine::Ref<PawnHandler> heroine(virel);
        CameraController* camera = ServiceOrNull<CameraController>();
        if (camera != nullptr) {
            camera->SetConfessionDialogCamera(virel->transform(), virel);
        }
        if (AudioManager* audio = ServiceOrNull<AudioManager>()) {
            audio->PlayCrystalVirelMergeStartedSound();
        }
        const TilePos from = virel->MapPos();
        const TilePos double_ = _crystalVirel->MapPos();
        // The tile halfway between the two, by whole-number division: from (2, 3) and (5, 3) it is
        // (7 / 2, 6 / 2) = (3, 3).
        const TilePos merge{(from.x + double_.x) / 2, (from.y + double_.y) / 2};
        // Both walks run at the same time and neither is awaited; the two delays below set the
        // pace of the merge. The second walk's handle is kept because that pawn is destroyed
        // further down.
        StartCoroutine(virel->MoveAlongPath({from, merge}, nullptr));
        engine::Coroutine doubleWalk = StartCoroutine(_crystalVirel->MoveAlongPath({double_, merge}, nullptr));
        GameSpeedManager* speed = ServiceOrNull<GameSpeedManager>();
        if (speed != nullptr) {
            // The request is filed under this script. It is popped after the merge, and again in
            // OnDestroy for a floor that ends in between.
            speed->PushTimeScaleRequest(_mergeTimeScale, this);
        }
        co_await engine::WaitForSeconds{_mergeDelay1};
        if (!_mergeEffect.empty()) {
            const WorldPos at = BoardManager::GetWorldPosFromMapPos(merge);
            engine::Templates::Instantiate(_mergeEffect, glm::vec3(at), glm::quat(1, 0, 0, 0));
        }
        if (AudioManager* audio = ServiceOrNull<AudioManager>()) {
            audio->PlayCrystalVirelMergeSound();
        }
        co_await engine::WaitForSeconds{_mergeDelay2};
        if (BoardManager* board = ServiceOrNull<BoardManager>(); board != nullptr && heroine) {
            // Places the heroine on the merge tile for certain, whatever point her walk has
            // reached when the delays are over.
            co_await board->AssignPawnToMapPos(heroine.get(), merge);
        }
        if (GameSpeedManager* live = ServiceOrNull<GameSpeedManager>()) {
            live->PopTimeScaleRequest(this);
        }
        Dreamcoat::PutItOnVirel();
        // The walk is stopped before its pawn is destroyed, so it cannot go on moving a pawn that
        // is gone.
        StopCoroutine(doubleWalk);
        if (TeamManager* teams = ServiceOrNull<TeamManager>(); teams != nullptr && _crystalVirel) {
            teams->DestroyPawn(_crystalVirel.get());
        }
        co_await engine::WaitForSeconds{3.0f};
        if (CameraController* live = ServiceOrNull<CameraController>()) {
            live->EndOfConfessionZoomOut();
        }
        co_await DialogueOf(_postMergeDialogue);
    }
    if (allyToShow) {
        co_await _allyRestFloorSpawner->MainRoutine();
    }
    co_await engine::WaitForSeconds{1.0f};
    ShowRestFloorHud();
    // A dummy adopted from the level, if still there, is kept.
    if (!_dummyPawn) {
        SpawnNewDummy();
    }
    SaveGameManager* save = Save();
    if (_shortcutLevel && save != nullptr && save->RunShuffleData().ShortcutTaken) {
        // Started without waiting, since the HUD and the exit are already usable while the message
        // shows.
        StartCoroutine(ShowShortcutTutorialMessage());
    }
}

void RestFloorLevelScript::ShowRestFloorHud() {
    if (CanvasManager* canvases = ServiceOrNull<CanvasManager>()) {
        canvases->ShowMatchHud();
    }
    if (MatchHudCanvas* hud = Hud()) {
        hud->SetStandardHUDVisibility(true);
        hud->SetRestFloorButtonGroupVisibility(true);
    }
}

// Takes the next free tile in rotation and tries each listed tile at most once. With three tiles,
// the index at 2 and tile 2 blocked, it wraps to 0, spawns there and leaves the index at 1. If all
// are blocked no dummy appears.
void RestFloorLevelScript::SpawnNewDummy() {
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (_dummyPos.empty() || board == nullptr || _dummyCharacterType == CharacterTypes::None) {
        return;
    }
    for (std::size_t tries = 0; tries < _dummyPos.size(); ++tries) {
        // The index is checked before use, so a value outside the designer's list starts again at
        // the first tile.
        if (_nextCrystalSpawnIndex < 0 || _nextCrystalSpawnIndex >= static_cast<int>(_dummyPos.size())) {
            _nextCrystalSpawnIndex = 0;
        }
        const TilePos tile = _dummyPos[static_cast<std::size_t>(_nextCrystalSpawnIndex)];
        // Moved on before the tile is tested, so a blocked tile is passed as well and the loop
        // reaches the others.
        IterateCrystalSpawnIndex();
        if (board->GetBoardMovableStateForTile(tile) != BoardMovableState::Movable) {
            continue;
        }
        if (!_dummySpawnEffect.empty()) {
            const WorldPos at = BoardManager::GetWorldPosFromMapPos(tile);
            engine::Templates::Instantiate(_dummySpawnEffect, glm::vec3(at), glm::quat(1, 0, 0, 0));
        }
        _dummyPawn = SpawnCharacter(_dummyCharacterType, tile, Team::Team2, 1);
        return;
    }
}

void RestFloorLevelScript::AdoptLevelDummy() {
    TeamManager* teams = ServiceOrNull<TeamManager>();
    if (teams == nullptr || _dummyCharacterType == CharacterTypes::None) {
        return;
    }
    PawnHandler* dummy = teams->GetCharacterWithTypeAndTeam(_dummyCharacterType, Team::Team2);
    if (dummy == nullptr) {
        return;
    }
    _dummyPawn = dummy;
    // The rotation continues behind the tile where the dummy stands: on entry 0, the next one
    // spawns at entry 1. A dummy on a tile outside the list leaves the index alone.
    const auto at = std::find(_dummyPos.begin(), _dummyPos.end(), dummy->MapPos());
    if (at != _dummyPos.end()) {
        _nextCrystalSpawnIndex = static_cast<int>(at - _dummyPos.begin());
        IterateCrystalSpawnIndex();
    }
}

void RestFloorLevelScript::IterateCrystalSpawnIndex() {
    ++_nextCrystalSpawnIndex;
    if (_nextCrystalSpawnIndex >= static_cast<int>(_dummyPos.size())) {
        _nextCrystalSpawnIndex = 0;
    }
}

void RestFloorLevelScript::OnPawnKOComplete(PawnHandler* pawn) {
    // Only the knockout of the current dummy brings a new one; other pawns share this event.
    if (pawn != nullptr && _dummyPawn && pawn == _dummyPawn.get()) {
        SpawnNewDummy();
    }
}

void RestFloorLevelScript::OnExitRequested() {
    // Requests before the exit is open are ignored, and so is a second press, which would append
    // the seen abilities to the save again.
    if (_exitTaken || !_exitOpened) {
        return;
    }
    _exitTaken = true;
    if (SaveGameManager* save = Save()) {
        save->SetLevelDialogData(ChapterIndex(), LevelIndex(), _dialogIndexUsed, SaveData::LevelDialogState::None);
        // The draws made on this floor become final here, so the next draw from the save continues
        // behind them.
        save->DeterministicRNGState() = _RNGStateCache;
        // Cleared before the new memoria is added, so a fresh round begins with the one just
        // given. The abilities below follow the same order.
        if (_clearMemoriaSeen) {
            save->GetSeenVirelMemoria().clear();
            _clearMemoriaSeen = false;
        }
        if (_memoriaToGive != MemoriaTypes::None) {
            save->GetSeenVirelMemoria().push_back(_memoriaToGive);
        }
        if (_clearAbilitiesSeen) {
            save->GetAbilitiesSeenInRestFloor().clear();
            _clearAbilitiesSeen = false;
        }
        std::vector<AbilityTypes>& seen = save->GetAbilitiesSeenInRestFloor();
        // Adds the abilities that were offered, not just the one taken.
        seen.insert(seen.end(), _abilitiesSeenInRestFloor.begin(), _abilitiesSeenInRestFloor.end());
    }
    if (CanvasManager* canvases = ServiceOrNull<CanvasManager>()) {
        canvases->Hide();
    }
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        match->ForcePlayerWinMatch();
    }
}

engine::Routine RestFloorLevelScript::PlayerWonOutroRoutine() {
    if (MatchHudCanvas* hud = Hud()) {
        hud->SetStandardHUDVisibility(false);
    }
    co_await DialogueOf(_selectedDialog._crystalVirel_outro);
    if (SaveGameManager* save = Save()) {
        // Both gifts together are expected on a shortcut level alone. Elsewhere the ability is
        // acquired, the memoria is left out and an error is logged.
        if (_abilityToGive != AbilityTypes::None && _memoriaToGive != MemoriaTypes::None) {
            save->AcquireVirelAbility(_abilityToGive);
            if (_shortcutLevel) {
                save->AcquireVirelMemoria(_memoriaToGive);
            } else {
                VirelLog::Error("Both ability and memoria was gifted in rest floor!!");
            }
        } else if (_abilityToGive != AbilityTypes::None) {
            save->AcquireVirelAbility(_abilityToGive);
        } else if (_memoriaToGive != MemoriaTypes::None) {
            save->AcquireVirelMemoria(_memoriaToGive);
        }
        // Reset after saving, so the same gift could not be acquired twice.
        _abilityToGive = AbilityTypes::None;
        _memoriaToGive = MemoriaTypes::None;
        // The shortcut is set up after the gifts have been acquired, and just when it was taken on
        // a level that offers one.
        if (save->RunShuffleData().ShortcutTaken && _shortcutLevel) {
            if (RunManager* run = ServiceOrNull<RunManager>()) {
                run->SetupShortcut(save->FurthestChapterReached());
            }
        }
    }
}

// Takes back what this floor changed on shared services: the HUD groups, the two match settings
// and the event subscriptions. It does not depend on how far the routines got, so a floor left
// early is covered too.
void RestFloorLevelScript::OnDestroy() {
    if (MatchHudCanvas* hud = Hud()) {
        hud->SetStandardHUDVisibility(true);
        hud->SetStandardButtonGroupVisibility(true);
        hud->SetRestFloorButtonGroupVisibility(false);
    }
    _exitRequested.Reset();
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        match->SetDisallowMatchEnd(false);
        match->UseDiscreteTurnStarts = false;
    }
    _pawnKOComplete.Reset();
    if (GameSpeedManager* speed = ServiceOrNull<GameSpeedManager>()) {
        // Covers a merge that was cut short before its own pop; otherwise the slowed or quickened
        // time would outlast the floor.
        speed->PopTimeScaleRequest(this);
    }
    BaseTutorialLevelScript::OnDestroy();
}

} // namespace virel
