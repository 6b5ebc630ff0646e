#include "game/Core/Achievements/AchievementsManager.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "game/Core/Abilities/AbilityDefinitions.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Character/CharacterDefinitionList.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/MasteryDefinitions.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AchievementsManager);

namespace {

SaveGameManager* Save() {
    return kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
}

std::string UnlockKey(AchievementId id) {
    return AchievementsManager::kUnlockKeyPrefix + std::to_string(static_cast<int>(id));
}

bool Contains(const std::vector<CharacterTypes>& team, CharacterTypes character) {
    return std::find(team.begin(), team.end(), character) != team.end();
}

} // namespace

void AchievementsManager::Serialize(engine::Archive& archive) {
    archive.Field("_definitions", _definitionsAsset);
    archive.Field("_masteryDefinitions", _masteryAsset);
    archive.Field("_abilityDefinitions", _abilityAsset);
}

void AchievementsManager::Start() {
    // Records given in code (tests, tools) stand in for the asset.
    if (!_definitions && _allAchievementCache.empty() && !_definitionsAsset.empty()) {
        _definitions = AchievementDefinitions::Load(_definitionsAsset);
    }
    if (!_masteryDefinitions) {
        _masteryDefinitions = MasteryDefinitions::Load(_masteryAsset.empty() ? MasteryDefinitions::kDefaultAsset
                                                                             : _masteryAsset);
    }
    if (!_abilityDefinitions) {
        _abilityDefinitions = AbilityDefinitions::Load(_abilityAsset.empty() ? AbilityDefinitions::kDefaultAsset
                                                                             : _abilityAsset);
    }
    if (_definitions) {
        _allAchievementCache = _definitions->achievements();
    }
    _damageHook = PawnHandler::OnAnyPawnDamageTaken.Add(
        this, [this](PawnHandler* pawn, int damage) { OnAnyPawnDamageTaken(pawn, damage); },
        engine::ListenerLifetime::Persistent);
    if (kestrel::Service<BoardManager>::IsValid()) {
        _board = kestrel::Service<BoardManager>::Instance();
        _movementHook = _board->OnMovementOnBoardInProgress.Add(
            this, [this](bool inProgress) { OnMovementOnBoardInProgress(inProgress); },
            engine::ListenerLifetime::Persistent);
    }
}

void AchievementsManager::OnDestroy() {
    PawnHandler::OnAnyPawnDamageTaken.Remove(_damageHook);
    if (BoardManager* board = _board.get()) {
        board->OnMovementOnBoardInProgress.Remove(_movementHook);
    }
    kestrel::Service<AchievementsManager>::OnDestroy();
}

void AchievementsManager::ReportAchievement(AchievementId achievementId) {
    ReportAchievement(achievementId, GetDefinition(achievementId));
}

void AchievementsManager::ReportAchievement(AchievementId achievementId, const AchievementData* achievement) {
    if (achievement == nullptr) {
        return;
    }
    // Copied: a listener may change the definitions.
    const AchievementData record = *achievement;
    OnReportAchievement.Invoke(record);
    if (IsUnlocked(achievementId)) {
        return;
    }
    engine::PlayerPrefs::SetInt(UnlockKey(achievementId), 1);
    if (!engine::PlayerPrefs::Save()) {
        engine::Debug::LogError("Achievements: the unlock of " + ToString(achievementId) + " could not be stored");
    }
    OnAchievementUnlocked.Invoke(achievementId, record);
}

bool AchievementsManager::IsUnlocked(AchievementId achievementId) {
    return engine::PlayerPrefs::GetInt(UnlockKey(achievementId), 0) == 1;
}

const AchievementData* AchievementsManager::GetDefinition(AchievementId achievementId) const {
    for (const auto& [id, data] : _allAchievementCache) {
        if (id == achievementId) {
            return &data;
        }
    }
    return nullptr;
}

void AchievementsManager::SetDefinition(AchievementId achievementId, AchievementData data) {
    for (auto& [id, existing] : _allAchievementCache) {
        if (id == achievementId) {
            existing = std::move(data);
            return;
        }
    }
    _allAchievementCache.emplace_back(achievementId, std::move(data));
}

void AchievementsManager::ReportFirstOfType(AchievementType type, CharacterTypes character) {
    for (const auto& [id, data] : _allAchievementCache) {
        if (data.type == type && data.character == character) {
            ReportAchievement(id, &data);
            return;
        }
    }
}

void AchievementsManager::ReportCharacterRecruit(CharacterTypes character) {
    if (character == CharacterTypes::None || character == CharacterTypes::Virel) {
        return;
    }
    ReportFirstOfType(AchievementType::FirstTimeRecruit, character);
}

void AchievementsManager::ReportTeamCombo(const std::vector<CharacterTypes>& team) {
    if (team.size() != 3) {
        return;
    }
    for (const auto& [id, data] : _allAchievementCache) {
        if (data.type == AchievementType::TeamComboMatchWon && Contains(team, data.character) &&
            Contains(team, data.secondCharacter)) {
            ReportAchievement(id, &data);
            return;
        }
    }
}

void AchievementsManager::ReportMaxLevelCharacter(CharacterTypes character) {
    if (character == CharacterTypes::None) {
        return;
    }
    ReportFirstOfType(AchievementType::FullyLevelUp, character);
}

const CharacterDefinitionList* AchievementsManager::Characters() const {
    if (_characterDefinitions) {
        return _characterDefinitions.get();
    }
    SaveGameManager* save = Save();
    return save != nullptr ? save->CharacterDefinitions() : nullptr;
}

void AchievementsManager::CheckAllMaxLevelCharacters() {
    const CharacterDefinitionList* characters = Characters();
    SaveGameManager* save = Save();
    if (characters == nullptr || save == nullptr) {
        return;
    }
    for (CharacterTypes ally : characters->AllAllies()) {
        const CharacterDefAsset* definition = characters->GetCharacter(ally);
        if (definition != nullptr && save->GetCharacterLevel(ally) == definition->MaxLevel()) {
            ReportMaxLevelCharacter(ally);
        }
    }
}

void AchievementsManager::CheckAllMasteryAchievement() {
    SaveGameManager* save = Save();
    if (save == nullptr || save->saveData() == nullptr || _masteryDefinitions == nullptr) {
        return;
    }
    std::size_t toMaster = 0;
    if (const CharacterDefinitionList* characters = Characters()) {
        if (const CharacterDefAsset* virel = characters->GetCharacter(CharacterTypes::Virel)) {
            toMaster += virel->GetAllUnlockableAbilities().size();
        }
    }
    if (_abilityDefinitions) {
        toMaster += _abilityDefinitions->VirelStartingAbilities().size();
    }
    for (const auto& challenge : _challengeDefinitions) {
        if (challenge != nullptr && challenge->Ability != AbilityTypes::None) {
            ++toMaster;
        }
    }
    std::size_t mastered = 0;
    for (const SaveData::AbilityMastery& entry : save->saveData()->AbilityMasteries) {
        unsigned target = 0;
        if (_masteryDefinitions->TryGetMasteryTarget(entry.Ability, target) && entry.Exp >= target) {
            ++mastered;
        }
    }
    if (mastered >= toMaster) {
        ReportAchievement(AchievementId::MasterEveryAbility);
    }
}

void AchievementsManager::OnAnyPawnDamageTaken(PawnHandler* pawn, int damage) {
    if (pawn == nullptr || pawn->PawnTeam != Team::Team2) {
        return;
    }
    for (auto& [entry, total] : _pawnDamageTable) {
        if (entry.get() == pawn) {
            total += damage;
            return;
        }
    }
    _pawnDamageTable.emplace_back(engine::Ref<PawnHandler>(pawn), damage);
}

void AchievementsManager::OnMovementOnBoardInProgress(bool inProgress) {
    if (inProgress) {
        return;
    }
    int knockedOut = 0;
    for (const auto& [pawn, total] : _pawnDamageTable) {
        if (total >= 4) {
            ReportAchievement(AchievementId::Skill4OrMoreDamage);
        }
        // A pawn whose object is already gone was knocked out.
        if (pawn.get() == nullptr || pawn->HP() < 1) {
            ++knockedOut;
        }
    }
    if (knockedOut >= 2) {
        ReportAchievement(AchievementId::SkillKO2EnemiesWith1Throw);
    }
    if (_pawnDamageTable.size() >= 3) {
        ReportAchievement(AchievementId::SkillDamage3EnemiesWith1Throw);
    }
    _pawnDamageTable.clear();
}

} // namespace virel
