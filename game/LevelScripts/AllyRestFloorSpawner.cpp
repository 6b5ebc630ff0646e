/*
 * Shows a newly won ally on a rest floor and adds it to the roster. SetUp chooses the ally from
 * the save record, CanShowAllySpawn tells whether there is one to show, and MainRoutine plays the
 * scene, so SetUp has to come first. The scene objects are looked up by name once, unless a setter
 * supplied them. Services are fetched again after waits, and a missing one skips its step rather
 * than stopping the scene.
 */
#include "game/LevelScripts/AllyRestFloorSpawner.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/LevelScripts/BaseLevelScript.h"
#include "game/LevelScripts/MidMatchSpawner.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/MatchEnd/AllyRecruitmentPopUpHelper.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AllyRestFloorSpawner);

namespace {

using kestrel::ServiceOrNull;

template <typename T>
T* FindNamed(const std::string& name) {
    // An empty name means the object is optional and gives null without an error; a name that
    // leads to no such component is logged.
    if (name.empty()) {
        return nullptr;
    }
    engine::GameObject* object = engine::GameObject::Find(name);
    T* component = object != nullptr ? object->GetComponent<T>() : nullptr;
    if (component == nullptr) {
        VirelLog::Error("AllyRestFloorSpawner: no " + std::string(typeid(T).name()) + " on '" + name + "'");
    }
    return component;
}

} // namespace

void AllyRestFloorSpawner::Serialize(engine::Archive& archive) {
    archive.Field("_characterSpawner", _characterSpawnerName);
    archive.Field("_allyRecruitmentPopUp", _allyRecruitmentPopUpName);
}

void AllyRestFloorSpawner::Start() { ResolveObjects(); }

void AllyRestFloorSpawner::ResolveObjects() {
    if (_resolved) {
        return;
    }
    // Marked before the lookups, so a failed one is logged once and not tried again at every
    // SetUp.
    _resolved = true;
    // A spawner already given through the setter wins over the designer's name.
    if (!_characterSpawner) {
        _characterSpawner = FindNamed<MidMatchSpawner>(_characterSpawnerName);
    }
    if (!_allyRecruitmentPopUp) {
        _allyRecruitmentPopUp = FindNamed<AllyRecruitmentPopUpHelper>(_allyRecruitmentPopUpName);
    }
}

void AllyRestFloorSpawner::SetCharacterSpawner(MidMatchSpawner* spawner) { _characterSpawner = spawner; }
void AllyRestFloorSpawner::SetAllyRecruitmentPopUp(AllyRecruitmentPopUpHelper* popup) { _allyRecruitmentPopUp = popup; }
void AllyRestFloorSpawner::SetDialogueOwner(BaseLevelScript* script) { _dialogueOwner = script; }

void AllyRestFloorSpawner::SetUp(int chapterIndex) {
    // SetUp may be called before Start, so the objects are resolved here as well.
    ResolveObjects();
    // Cleared first, so an early return or a search without a match leaves no ally from an earlier
    // visit.
    _allyToSpawn = CharacterTypes::None;
    SaveGameManager* save = ServiceOrNull<SaveGameManager>();
    if (save == nullptr || save->saveData() == nullptr) {
        return;
    }
    const std::vector<CharacterTypes>& roster = save->Roster();
    for (CharacterTypes recruit : save->RecruitsFromChallenges()) {
        // Allies already in the roster are passed over. With two recruits for chapter 2 and the
        // first one owned, SetUp(2) picks the second; SetUp(3) picks neither.
        if (std::find(roster.begin(), roster.end(), recruit) != roster.end()) {
            continue;
        }
        const CharacterDefAsset* definition = save->GetCharacterDefinition(recruit);
        if (definition == nullptr) {
            VirelLog::Error("AllyRestFloorSpawner: no character definition for the recruit " + ToString(recruit));
            continue;
        }
        if (definition->unlockInChallengeLevel && definition->chapterAvailableForUnlock == chapterIndex) {
            _allyToSpawn = recruit;
            return;
        }
    }
}

bool AllyRestFloorSpawner::CanShowAllySpawn() const {
    return _allyToSpawn != CharacterTypes::None && static_cast<bool>(_characterSpawner);
}

engine::Routine AllyRestFloorSpawner::ShowDialogue(std::vector<DialogueLineData> lines) {
    BaseLevelScript* owner = _dialogueOwner.get();
    if (owner == nullptr) {
        co_return;
    }
    // An empty list of lines gives no coroutine, so there is nothing to wait for.
    std::optional<engine::Coroutine> dialogue = owner->ShowDialogue(lines);
    if (dialogue) {
        co_await *dialogue;
    }
}

engine::Routine AllyRestFloorSpawner::MainRoutine() {
    if (!CanShowAllySpawn()) {
        co_return;
    }
    // Copied because SetUp could change the member during the waits; the same ally must be shown,
    // announced and added.
    const CharacterTypes ally = _allyToSpawn;
    PawnHandler* pawn = _characterSpawner->SpawnAtVacantPoint(ally, Team::Team1);
    // Held as a Ref so the pawn can be tested again after the dialogue, when it may be gone.
    engine::Ref<PawnHandler> newPawn(pawn);
    co_await engine::WaitForSeconds{1.0f};
    if (SaveGameManager* save = ServiceOrNull<SaveGameManager>()) {
        if (const CharacterDefAsset* definition = save->GetCharacterDefinition(ally)) {
            std::optional<std::vector<DialogueLineData>> lines =
                LocalisationUtils::GetDialogFromLocalisation(definition->RestFloorDialogue());
            co_await ShowDialogue(lines.value_or(std::vector<DialogueLineData>{}));
        }
    }
    co_await engine::WaitForSeconds{0.5f};
    TeamManager* teams = ServiceOrNull<TeamManager>();
    if (teams != nullptr && newPawn) {
        co_await teams->RemovePawnSilentlyRoutine(newPawn.get());
    } else if (!newPawn) {
        VirelLog::Error("AllyRestFloorSpawner: no free tile to show " + ToString(ally) + " on");
    }
    if (_allyRecruitmentPopUp) {
        co_await engine::WaitForSeconds{0.5f};
        // Tested a second time because the popup may have been destroyed during the half second.
        if (_allyRecruitmentPopUp) {
            co_await _allyRecruitmentPopUp->ShowAllyRecruitmentPopUp(ally, false);
        }
    }
    // Reached even when no pawn could be shown. Joining comes last, so a scene broken off earlier
    // leaves the ally out of the roster and SetUp can choose it again.
    if (SaveGameManager* save = ServiceOrNull<SaveGameManager>()) {
        save->AddCharacterToRoster(ally);
    }
    if (CanvasManager* canvases = ServiceOrNull<CanvasManager>()) {
        canvases->ShowMatchHud();
    }
}

} // namespace virel
