#include "game/MetaGame/SaveGameManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/ComponentRegistry.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/RunManager.h"
#include "engine/io/Application.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SaveGameManager);

namespace {

bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

const std::string kEmpty;

} // namespace

void SaveGameManager::CreateNewSaveData(bool preserveSettings) {
    std::optional<SaveData::SettingsData> keptSettings;
    std::string firstVersion;
    if (_saveData != nullptr) {
        if (preserveSettings) {
            keptSettings = _saveData->Settings;
        }
        if (!IsBlank(_saveData->FirstVersionPlayed)) {
            firstVersion = _saveData->FirstVersionPlayed;
        }
    }
    if (firstVersion.empty()) {
        firstVersion = engine::Application::version();
    }
    auto fresh = std::make_unique<SaveData>();
    fresh->FirstVersionPlayed = firstVersion;
    if (keptSettings) {
        fresh->Settings = *keptSettings;
        fresh->Settings.ModifiedCount = 0;
    }
    _saveData = std::move(fresh);
}

void SaveGameManager::SaveCurrentState(bool) {
    if (_saveFromFutureDetected) {
        return;
    }
    _writeRequested = true;
    ++_writeRequestCount;
}

bool SaveGameManager::IsTutorialCompleted() const {
    return _saveData != nullptr && _saveData->RunShufflerData.ChapterIndex > 0;
}

bool SaveGameManager::IsNightmareRun() const { return _saveData != nullptr && _saveData->NightmareRun; }

bool SaveGameManager::InMatchSaveExists() const { return _saveData != nullptr && _saveData->InMatchSaveExists; }

bool SaveGameManager::InMatchEndFlow() const { return _saveData != nullptr && _saveData->InMatchEndFlow; }

void SaveGameManager::SetInMatchEndFlow(bool value) {
    if (_saveData == nullptr || _saveData->InMatchEndFlow == value) {
        return;
    }
    _saveData->InMatchEndFlow = value;
    SaveCurrentState();
}

bool SaveGameManager::InMatchEndFlow_Challenges() const {
    return _saveData != nullptr && _saveData->InMatchEndFlow_challenge;
}

void SaveGameManager::SetInMatchEndFlow_Challenges(bool value) {
    if (_saveData == nullptr || _saveData->InMatchEndFlow_challenge == value) {
        return;
    }
    _saveData->InMatchEndFlow_challenge = value;
    SaveCurrentState();
}

bool SaveGameManager::TrySetKeyword(const std::string& keyword, bool saveToDiskNow) {
    if (_saveData == nullptr || CheckKeyword(keyword)) {
        return false;
    }
    _saveData->Keywords.push_back(keyword);
    if (saveToDiskNow) {
        SaveCurrentState();
    }
    return true;
}

bool SaveGameManager::CheckKeyword(const std::string& keyword) const {
    if (_saveData == nullptr) {
        return false;
    }
    const auto& keywords = _saveData->Keywords;
    return std::find(keywords.begin(), keywords.end(), keyword) != keywords.end();
}

bool SaveGameManager::RemoveKeyword(const std::string& keyword) {
    if (_saveData == nullptr) {
        return false;
    }
    auto& keywords = _saveData->Keywords;
    const auto it = std::find(keywords.begin(), keywords.end(), keyword);
    if (it == keywords.end()) {
        return false;
    }
    keywords.erase(it);
    return true;
}

int SaveGameManager::OpponentTeamIndex() const {
    return _saveData != nullptr ? _saveData->RunShufflerData.OpponentTeamIndex : -1;
}

void SaveGameManager::SetOpponentTeamIndex(int index) {
    if (_saveData == nullptr) {
        return;
    }
    _saveData->RunShufflerData.OpponentTeamIndex = index;
    SaveCurrentState();
}

int SaveGameManager::GetCharacterXP(CharacterTypes character) const {
    if (_saveData == nullptr) {
        return 0;
    }
    for (const SaveData::CharacterXP& entry : _saveData->TeamXP) {
        if (entry.Character == character) {
            return entry.XP;
        }
    }
    return 0;
}

int SaveGameManager::GetCharacterLevel(CharacterTypes character) const {
    if (!Service<RunManager>::IsValid()) {
        return 1;
    }
    const CharacterDefinitionList* definitions = Service<RunManager>::Instance()->CharacterDefinitions();
    if (definitions == nullptr) {
        return 1;
    }
    return definitions->GetCharacter(character)->GetLevelFromXP(GetCharacterXP(character));
}

AbilityTypes SaveGameManager::VirelAbility() const {
    return _saveData != nullptr ? _saveData->VirelAbility : AbilityTypes::None;
}

MemoriaTypes SaveGameManager::VirelMemoria() const {
    return _saveData != nullptr ? _saveData->VirelMemoria : MemoriaTypes::None;
}

NightmareData* SaveGameManager::GetNightmareData() const {
    if (_saveData == nullptr || !_saveData->NightmareRunData) {
        return nullptr;
    }
    return &*_saveData->NightmareRunData;
}

const std::string& SaveGameManager::TransSceneSnapShot() const {
    return _saveData != nullptr ? _saveData->TransSceneSnapShot : kEmpty;
}

void SaveGameManager::SetTransSceneSnapShot(std::string json) {
    if (_saveData != nullptr) {
        _saveData->TransSceneSnapShot = std::move(json);
    }
}

void SaveGameManager::Start() {
    // A service of every scene: its listener outlives each match.
    MatchManager::OnMatchStarted.Add(
        this, [this](bool isNewMatch) { OnMatchStarted(isNewMatch); }, engine::ListenerLifetime::Persistent);
}

void SaveGameManager::OnDestroy() {
    MatchManager::OnMatchStarted.RemoveAll(this);
    UnsubscribeMatch();
    Service<SaveGameManager>::OnDestroy();
}

void SaveGameManager::UnsubscribeMatch() {
    if (Service<MatchManager>::IsValid()) {
        Service<MatchManager>::Instance()->OnTeamTurnStarted.RemoveAll(this);
    }
    if (Service<BoardManager>::IsValid()) {
        Service<BoardManager>::Instance()->OnMovementOnBoardInProgress.RemoveAll(this);
        Service<BoardManager>::Instance()->OnUndo.RemoveAll(this);
    }
}

void SaveGameManager::OnMatchStarted(bool isNewMatch) {
    UnsubscribeMatch();
    if (Service<MatchManager>::IsValid()) {
        Service<MatchManager>::Instance()->OnTeamTurnStarted.Add(this, [this](Team, bool, bool) {
            if (_justLoadedSaveGame) {
                _justLoadedSaveGame = false;
                return;
            }
            TakeMatchSnapshot();
        });
    }
    if (Service<BoardManager>::IsValid()) {
        BoardManager* board = Service<BoardManager>::Instance();
        board->OnMovementOnBoardInProgress.Add(this, [this](bool inProgress) {
            if (!inProgress && Service<MatchManager>::IsValid() &&
                Service<MatchManager>::Instance()->CurrentActiveTeam() == Team::Team1) {
                TakeMatchSnapshot();
            }
        });
        board->OnUndo.Add(this, [this] { OnUndo(); });
    }
    _justLoadedSaveGame = !isNewMatch;
}

void SaveGameManager::TakeMatchSnapshot() {
    if (_saveGameDisabled || _saveData == nullptr || !Service<MatchManager>::IsValid() ||
        !Service<BoardManager>::IsValid() || !Service<TeamManager>::IsValid()) {
        return;
    }
    const TeamManager* teams = Service<TeamManager>::Instance();
    // A finished board is never stored as a match to resume.
    if (teams->GetTeamList(Team::Team1).empty() || teams->GetTeamList(Team::Team2).empty()) {
        return;
    }
    BoardManager* board = Service<BoardManager>::Instance();
    const Team activeTeam = Service<MatchManager>::Instance()->CurrentActiveTeam();
    const RunManager* run = Service<RunManager>::IsValid() ? Service<RunManager>::Instance() : nullptr;
    const ChallengeDefinition* challenge = run != nullptr ? run->ChallengeLevelData() : nullptr;
    if (challenge != nullptr) {
        _saveData->currentTeam_challenge = activeTeam;
        _saveData->SnapShot_challenge = board->CreateNewSnapShot();
        _saveData->UndoData_challenge = board->UndoSnapshotList();
        _saveData->SavedChallengeKey = challenge->UnlockKey;
    } else {
        _saveData->currentTeam = activeTeam;
        _saveData->SnapShot = board->CreateNewSnapShot();
        _saveData->UndoData = board->UndoSnapshotList();
        _saveData->InMatchSaveExists = true;
    }
    SaveCurrentState();
}

std::shared_ptr<BoardManager::SnapShotList> SaveGameManager::GetUndoSnapshot() const {
    return _saveData != nullptr ? _saveData->UndoData : nullptr;
}

std::shared_ptr<BoardManager::SnapShotList> SaveGameManager::GetChallengeUndo() const {
    return _saveData != nullptr ? _saveData->UndoData_challenge : nullptr;
}

} // namespace virel
