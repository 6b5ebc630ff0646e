#include "game/Core/Character/CharacterDefAsset.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/io/ParsedAssetCache.h"
#include "engine/io/Resources.h"
#include "game/Core/Character/DefinitionReader.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

std::optional<RewardTypes> ParseRewardType(std::string_view text) {
    static constexpr std::pair<const char*, RewardTypes> kNames[] = {
        {"None", RewardTypes::None},
        {"HPBonus", RewardTypes::HPBonus},
        {"MovementRangeBonus", RewardTypes::MovementRangeBonus},
        {"ThrowRangeBonus", RewardTypes::ThrowRangeBonus},
        {"AbilityUnlock", RewardTypes::AbilityUnlock},
        {"MemoriaUnlock", RewardTypes::MemoriaUnlock},
        {"MemoriaGiftToVirel", RewardTypes::MemoriaGiftToVirel},
    };
    for (const auto& [name, type] : kNames) {
        if (text == name) {
            return type;
        }
    }
    return std::nullopt;
}

bool IsRewardType(int value) {
    return value >= static_cast<int>(RewardTypes::None) && value <= static_cast<int>(RewardTypes::MemoriaGiftToVirel);
}

bool IsPronouns(int value) {
    return value >= static_cast<int>(Pronouns::none) && value <= static_cast<int>(Pronouns::theyShe);
}

bool IsAbilityOrNone(int value) {
    return value == static_cast<int>(AbilityTypes::None) || IsNamedAbilityType(value);
}

// Memoria values are keys of the designer's memoria table; only their sign is known here.
bool IsMemoriaValue(int value) { return value >= 0; }

std::optional<MemoriaTypes> ParseMemoriaType(std::string_view text) { return ParseMemoriaTypes(text); }

std::optional<Pronouns> ParsePronouns(std::string_view text) {
    static constexpr const char* kNames[] = {"none", "they", "she", "he", "sheThey", "heThey", "theyHe", "theyShe"};
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i) {
        if (text == kNames[i]) {
            return static_cast<Pronouns>(i);
        }
    }
    return std::nullopt;
}

void ReadRewards(DefinitionReader& reader, std::vector<CharacterLevelReward>& rewards) {
    const engine::Json* list = reader.Take("LevelRewards");
    if (list == nullptr) {
        return;
    }
    if (!list->is_array()) {
        reader.Problem("LevelRewards: expected a list");
        return;
    }
    std::vector<CharacterLevelReward> read;
    for (std::size_t i = 0; i < list->size(); ++i) {
        DefinitionReader entry((*list)[i], "LevelRewards[" + std::to_string(i) + "]");
        CharacterLevelReward reward;
        entry.Field("Level", reward.Level);
        entry.EnumField("Type", reward.Type, ParseRewardType, IsRewardType);
        entry.Field("Value", reward.Value);
        entry.RejectUnreadKeys();
        if (reward.Type == RewardTypes::AbilityUnlock && !IsNamedAbilityType(reward.Value)) {
            entry.Problem("Value " + std::to_string(reward.Value) + " is not an ability");
        }
        if ((reward.Type == RewardTypes::MemoriaUnlock || reward.Type == RewardTypes::MemoriaGiftToVirel) &&
            !IsMemoriaValue(reward.Value)) {
            entry.Problem("Value " + std::to_string(reward.Value) + " is not a memoria");
        }
        if ((reward.Type == RewardTypes::HPBonus || reward.Type == RewardTypes::MovementRangeBonus ||
             reward.Type == RewardTypes::ThrowRangeBonus) &&
            reward.Value < 0) {
            entry.Problem("a bonus must not be negative");
        }
        reader.Absorb(entry);
        read.push_back(reward);
    }
    rewards = std::move(read);
}

} // namespace

std::shared_ptr<CharacterDefAsset> CharacterDefAsset::FromJson(const engine::Json& document, std::string name,
                                                               std::string* error) {
    DefinitionReader reader(document, std::string());
    auto asset = std::make_shared<CharacterDefAsset>();
    asset->_name = std::move(name);
    if (reader.IsObject()) {
        CharacterDefAsset& a = *asset;
        reader.Field("_displayName", a._displayName);
        reader.Field("_displayNameLocalised", a._displayNameLocalised);
        reader.EnumField("DisplayPronouns", a.DisplayPronouns, ParsePronouns, IsPronouns);
        reader.Field("DescriptiveDisplayName", a.DescriptiveDisplayName);
        reader.Field("_storyLocalizedString", a._storyLocalizedString);
        reader.Field("AP", a.AP);
        reader.EnumField("AbilityType", a.AbilityType, ParseAbilityType, IsAbilityOrNone);
        reader.Field("Skin", a.Skin);
        reader.Field("Avatar", a.Avatar);
        reader.Field("Avatar_Happy", a.Avatar_Happy);
        reader.Field("Avatar_Sad", a.Avatar_Sad);
        reader.Field("AvatarSmall", a.AvatarSmall);
        reader.Field("AvatarMask", a.AvatarMask);
        reader.Field("Illustration", a.Illustration);
        reader.Field("PreferToUseAbility", a.PreferToUseAbility);
        reader.Field("AbilityUseLimitPerTurn", a.AbilityUseLimitPerTurn);
        reader.Field("MinShootAngle", a.MinShootAngle);
        reader.Field("MaxShootAngle", a.MaxShootAngle);
        reader.Field("IgnoreEasyModeAccuracyPenalty", a.IgnoreEasyModeAccuracyPenalty);
        reader.EnumField("PermanentMemoria", a.PermanentMemoria, ParseMemoriaType, IsMemoriaValue);
        std::string thresholds;
        reader.Field("XPThresholds", thresholds);
        ReadRewards(reader, a.LevelRewards);
        reader.Field("LevelUpDialogue", a.LevelUpDialogue);
        reader.Field("BaseHP", a.BaseHP);
        reader.Field("BaseMovementRange", a.BaseMovementRange);
        reader.Field("Immovable", a.Immovable);
        reader.Field("characterSelect", a.characterSelect);
        reader.Field("PawnHudOffsetY", a.PawnHudOffsetY);
        reader.Field("unlockInChallengeLevel", a.unlockInChallengeLevel);
        reader.Field("chapterAvailableForUnlock", a.chapterAvailableForUnlock);
        reader.Field("XPAtRecruitmentTime", a.XPAtRecruitmentTime);
        reader.Field("RestFloorDialogue", a._restFloorDialogue);
        reader.RejectUnreadKeys();

        if (a.AP < 0) {
            reader.Problem("AP must not be negative");
        }
        if (a.BaseHP < 1) {
            reader.Problem("BaseHP must be at least 1");
        }
        if (a.BaseMovementRange < 0) {
            reader.Problem("BaseMovementRange must not be negative");
        }
        if (a.AbilityUseLimitPerTurn < -1) {
            reader.Problem("AbilityUseLimitPerTurn must be -1 (unlimited) or more");
        }
        if (a.MinShootAngle < 0.0f || a.MinShootAngle > a.MaxShootAngle) {
            reader.Problem("MinShootAngle must lie between 0 and MaxShootAngle");
        }
        if (!thresholds.empty()) {
            if (auto text = engine::Resources::LoadJson(std::string(XPThresholdDefinitions::kFolder) + thresholds)) {
                std::string tableError;
                a._xpThresholds = XPThresholdDefinitions::FromJson(*text, &tableError);
                if (!a._xpThresholds) {
                    reader.Problem("XPThresholds '" + thresholds + "': " + tableError);
                }
            } else {
                reader.Problem("XPThresholds '" + thresholds + "' could not be read");
            }
        }
    }
    if (!reader.ok()) {
        if (error != nullptr) {
            *error = reader.Describe();
        }
        return nullptr;
    }
    return asset;
}

std::shared_ptr<CharacterDefAsset> CharacterDefAsset::Load(std::string_view name) {
    static engine::ParsedAssetCache<CharacterDefAsset> cache;
    const std::string path = std::string(kFolder) + std::string(name);
    return cache.Load(path, [&path, name]() -> std::shared_ptr<CharacterDefAsset> {
        std::optional<engine::Json> document = engine::Resources::LoadJson(path);
        if (!document) {
            VirelLog::Error("Character definition '" + path + "' could not be read");
            return nullptr;
        }
        std::string error;
        std::shared_ptr<CharacterDefAsset> asset = FromJson(*document, std::string(name), &error);
        if (!asset) {
            VirelLog::Error("Character definition '" + path + "' is not usable: " + error);
        }
        return asset;
    });
}

std::string CharacterDefAsset::GetDisplayName() const {
    if (!_displayNameLocalised.IsEmpty()) {
        // A reference whose entry is missing or empty shows the plain name rather than a placeholder.
        std::optional<std::string> localised = _displayNameLocalised.TryGetLocalizedString();
        if (localised && !localised->empty()) {
            return *localised;
        }
    }
    return _displayName;
}

void CharacterDefAsset::SetXPThresholds(std::shared_ptr<const XPThresholdDefinitions> table) {
    _xpThresholds = std::move(table);
}

int CharacterDefAsset::MaxLevel() const { return _xpThresholds ? _xpThresholds->MaxLevel() : 1; }

int CharacterDefAsset::MaxXP() const { return _xpThresholds ? _xpThresholds->MaxXP() : 0; }

int CharacterDefAsset::GetRequiredXPForLevel(int level) const {
    return _xpThresholds ? _xpThresholds->GetTotalRequiredXPForLevel(level) : 0;
}

int CharacterDefAsset::GetLevelFromXP(int totalXP) const {
    return _xpThresholds ? _xpThresholds->GetLevelFromTotalXP(totalXP) : 1;
}

float CharacterDefAsset::GetProgressToNextLevel(float xp) const {
    return _xpThresholds ? _xpThresholds->GetProgressToNextLevel(xp) : 0.0f;
}

int CharacterDefAsset::NumRewardsAttained(int level) const {
    return std::clamp(level - 1, 0, static_cast<int>(LevelRewards.size()));
}

bool CharacterDefAsset::TryGetRewardForReachingLevel(int level, CharacterLevelReward& reward) const {
    const int index = level - 2;
    if (index >= 0 && index < static_cast<int>(LevelRewards.size())) {
        reward = LevelRewards[static_cast<std::size_t>(index)];
        return true;
    }
    reward = CharacterLevelReward{};
    return false;
}

int CharacterDefAsset::GetHP(int level) const {
    int hp = BaseHP;
    const int attained = NumRewardsAttained(level);
    for (int i = 0; i < attained; ++i) {
        hp += LevelRewards[static_cast<std::size_t>(i)].GetHPBonus();
    }
    return hp;
}

int CharacterDefAsset::GetMovementRange(int level) const {
    int range = BaseMovementRange;
    const int attained = NumRewardsAttained(level);
    for (int i = 0; i < attained; ++i) {
        range += LevelRewards[static_cast<std::size_t>(i)].GetMovementRangeBonus();
    }
    return range;
}

MemoriaTypes CharacterDefAsset::GetMemoria(int level) const {
    for (int i = NumRewardsAttained(level) - 1; i >= 0; --i) {
        const MemoriaTypes memoria = LevelRewards[static_cast<std::size_t>(i)].GetMemoriaUnlock();
        if (memoria != MemoriaTypes::None) {
            return memoria;
        }
    }
    return MemoriaTypes::None;
}

bool CharacterDefAsset::TryGetLevelUpDialogueKey(int level, std::string& key) const {
    const int index = level - 2;
    if (index >= 0 && index < static_cast<int>(LevelUpDialogue.size())) {
        key = LevelUpDialogue[static_cast<std::size_t>(index)];
        return !key.empty();
    }
    key.clear();
    return false;
}

std::vector<AbilityTypes> CharacterDefAsset::GetAllUnlockableAbilities() const {
    std::vector<AbilityTypes> abilities;
    for (const CharacterLevelReward& reward : LevelRewards) {
        if (reward.Type == RewardTypes::AbilityUnlock) {
            abilities.push_back(static_cast<AbilityTypes>(reward.Value));
        }
    }
    return abilities;
}

} // namespace virel
