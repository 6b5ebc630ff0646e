#pragma once
// Decides when an achievement is earned and announces it through
// OnReportAchievement with its designer record, each time its condition is met.
// Some are reported by id from elsewhere; the manager itself recognises
// recruitments, team combinations, fully levelled characters, the mastery of
// every ability and the damage feats of one throw.
//
// The first report of an achievement also unlocks it: the unlock is kept in the
// per-device preference store, so it happens once per device, across restarts
// and account changes, and raises OnAchievementUnlocked.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/Core/Achievements/AchievementDefinitions.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "kestrel/core/Service.h"

namespace virel {

class AbilityDefinitions;
class BoardManager;
class ChallengeDefinition;
class CharacterDefinitionList;
class MasteryDefinitions;
class PawnHandler;

class AchievementsManager : public kestrel::Service<AchievementsManager> {
public:
    static constexpr const char* kUnlockKeyPrefix = "achievement.unlocked.";

    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void OnDestroy() override;

    // Raises OnReportAchievement with the id's record; nothing when the definitions hold none.
    void ReportAchievement(AchievementId achievementId);
    // Null when the definitions hold no record for the id.
    const AchievementData* GetDefinition(AchievementId achievementId) const;
    void SetDefinition(AchievementId achievementId, AchievementData data);

    void ReportCharacterRecruit(CharacterTypes character);
    // Only a team of exactly three; at most one record per call.
    void ReportTeamCombo(const std::vector<CharacterTypes>& team);
    void ReportMaxLevelCharacter(CharacterTypes character);
    void CheckAllMasteryAchievement();
    void CheckAllMaxLevelCharacters();

    // Unlocked on this device, by this or an earlier run of the program.
    static bool IsUnlocked(AchievementId achievementId);

    void SetDefinitions(std::shared_ptr<const AchievementDefinitions> definitions) { _definitions = std::move(definitions); }
    void SetMasteryDefinitions(std::shared_ptr<const MasteryDefinitions> mastery) { _masteryDefinitions = std::move(mastery); }
    void SetAbilityDefinitions(std::shared_ptr<const AbilityDefinitions> abilities) { _abilityDefinitions = std::move(abilities); }
    void SetCharacterDefinitions(std::shared_ptr<const CharacterDefinitionList> characters) {
        _characterDefinitions = std::move(characters);
    }
    void SetChallengeDefinitions(std::vector<std::shared_ptr<const ChallengeDefinition>> challenges) {
        _challengeDefinitions = std::move(challenges);
    }

    engine::Event<const AchievementData&> OnReportAchievement;
    // The first report on this device of each achievement.
    engine::Event<AchievementId, const AchievementData&> OnAchievementUnlocked;

private:
    void ReportAchievement(AchievementId achievementId, const AchievementData* achievement);
    void ReportFirstOfType(AchievementType type, CharacterTypes character);
    void OnAnyPawnDamageTaken(PawnHandler* pawn, int damage);
    void OnMovementOnBoardInProgress(bool inProgress);
    const CharacterDefinitionList* Characters() const;

    std::string _definitionsAsset = AchievementDefinitions::kDefaultAsset;
    std::string _masteryAsset;
    std::string _abilityAsset;
    std::shared_ptr<const AchievementDefinitions> _definitions;
    std::shared_ptr<const MasteryDefinitions> _masteryDefinitions;
    std::shared_ptr<const AbilityDefinitions> _abilityDefinitions;
    std::shared_ptr<const CharacterDefinitionList> _characterDefinitions;
    std::vector<std::shared_ptr<const ChallengeDefinition>> _challengeDefinitions;

    std::vector<std::pair<AchievementId, AchievementData>> _allAchievementCache;
    std::vector<std::pair<engine::Ref<PawnHandler>, int>> _pawnDamageTable;
    engine::ListenerId _damageHook = 0;
    engine::ListenerId _movementHook = 0;
    engine::Ref<BoardManager> _board;
};

} // namespace virel
