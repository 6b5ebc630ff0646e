#pragma once
// One kind of pawn as the designers describe it: names, portraits, action
// points, ability, the computer's throw scatter, experience table, level
// rewards, base hit points and movement range, challenge recruitment.
// Designer data in data/characters/<name>.json with the field names below;
// enumerations may be written as their names or their numbers.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSwitch.h"
#include "engine/io/Json.h"
#include "engine/localization/LocalizedString.h"
#include "game/Core/Character/CharacterLevelReward.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"
#include "game/MetaGame/XPThresholdDefinitions.h"

namespace virel {

enum class Pronouns : int {
    none = 0,
    they = 1,
    she = 2,
    he = 3,
    sheThey = 4,
    heThey = 5,
    theyHe = 6,
    theyShe = 7,
};

class CharacterDefAsset {
public:
    static constexpr const char* kFolder = "characters/";

    CharacterDefAsset() = default;

    // data/characters/<name>; null with a logged error naming the file and every problem found.
    static std::shared_ptr<CharacterDefAsset> Load(std::string_view name);
    // Null with the problems in *error when the document is not a usable definition.
    static std::shared_ptr<CharacterDefAsset> FromJson(const engine::Json& document, std::string name,
                                                       std::string* error);

    // The asset's name, for messages.
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    const std::string& DisplayName() const { return _displayName; }
    void SetDisplayName(std::string name) { _displayName = std::move(name); }
    const engine::LocalizedString& DisplayNameLocalised() const { return _displayNameLocalised; }
    void SetDisplayNameLocalised(engine::LocalizedString name) { _displayNameLocalised = std::move(name); }
    // The localised name when one is set and not empty, else the plain name.
    std::string GetDisplayName() const;
    const engine::LocalizedString& StoryLocaString() const { return _storyLocalizedString; }

    const XPThresholdDefinitions* XPThresholds() const { return _xpThresholds.get(); }
    void SetXPThresholds(std::shared_ptr<const XPThresholdDefinitions> table);

    int MaxLevel() const;
    int MaxXP() const;
    int GetRequiredXPForLevel(int level) const;
    int GetLevelFromXP(int totalXP) const;
    float GetProgressToNextLevel(float xp) const;

    // LevelRewards[level - 2] when it exists (a reward of kind None counts).
    bool TryGetRewardForReachingLevel(int level, CharacterLevelReward& reward) const;
    int GetHP(int level) const;
    int GetMovementRange(int level) const;
    // The latest non-zero memoria the rewards up to the level grant, else None.
    MemoriaTypes GetMemoria(int level) const;
    bool TryGetLevelUpDialogueKey(int level, std::string& key) const;
    std::vector<AbilityTypes> GetAllUnlockableAbilities() const;

    const std::string& RestFloorDialogue() const { return _restFloorDialogue; }
    void SetRestFloorDialogue(std::string key) { _restFloorDialogue = std::move(key); }

    // Designer fields, in declaration order.
    Pronouns DisplayPronouns = Pronouns::none;
    engine::LocalizedString DescriptiveDisplayName;
    int AP = 2;
    AbilityTypes AbilityType = AbilityTypes::None;
    // Object template of the pawn's model; a definition without one is unusable.
    std::string Skin;
    std::string Avatar;
    std::string Avatar_Happy;
    std::string Avatar_Sad;
    std::string AvatarSmall;
    std::string AvatarMask;
    std::string Illustration;
    bool PreferToUseAbility = false;
    // -1: unlimited.
    int AbilityUseLimitPerTurn = -1;
    float MinShootAngle = 1.0f;
    float MaxShootAngle = 7.0f;
    bool IgnoreEasyModeAccuracyPenalty = false;
    MemoriaTypes PermanentMemoria = MemoriaTypes::None;
    // Element i is the reward for reaching level i + 2.
    std::vector<CharacterLevelReward> LevelRewards;
    // Element i is the dialogue key for reaching level i + 2.
    std::vector<std::string> LevelUpDialogue;
    int BaseHP = 1;
    int BaseMovementRange = 3;
    bool Immovable = false;
    engine::AudioSwitch characterSelect;
    float PawnHudOffsetY = 0.0f;
    bool unlockInChallengeLevel = false;
    int chapterAvailableForUnlock = 0;
    unsigned int XPAtRecruitmentTime = 0;

private:
    int NumRewardsAttained(int level) const;

    std::string _name;
    std::string _displayName;
    engine::LocalizedString _displayNameLocalised;
    engine::LocalizedString _storyLocalizedString;
    std::string _restFloorDialogue;
    std::shared_ptr<const XPThresholdDefinitions> _xpThresholds;
};

} // namespace virel
