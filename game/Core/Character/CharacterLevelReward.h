#pragma once
// What a character gains on reaching a level. `Value` is read by kind: hit
// points or tiles for the bonuses, an AbilityTypes or a MemoriaTypes value for
// the unlocks.
#include "engine/io/Json.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"

namespace virel {

enum class RewardTypes : int {
    None = 0,
    HPBonus = 1,
    MovementRangeBonus = 2,
    ThrowRangeBonus = 3,
    AbilityUnlock = 4,
    MemoriaUnlock = 5,
    // An ally's reward that gives the memoria to the heroine.
    MemoriaGiftToVirel = 6,
};

struct CharacterLevelReward {
    int Level = 0;
    RewardTypes Type = RewardTypes::None;
    int Value = 0;

    int GetHPBonus() const { return Type == RewardTypes::HPBonus ? Value : 0; }
    int GetMovementRangeBonus() const { return Type == RewardTypes::MovementRangeBonus ? Value : 0; }
    AbilityTypes GetAbilityUnlock() const {
        return Type == RewardTypes::AbilityUnlock ? static_cast<AbilityTypes>(Value) : AbilityTypes::None;
    }
    MemoriaTypes GetMemoriaUnlock() const {
        return Type == RewardTypes::MemoriaUnlock || Type == RewardTypes::MemoriaGiftToVirel
                   ? static_cast<MemoriaTypes>(Value)
                   : MemoriaTypes::None;
    }

    friend bool operator==(const CharacterLevelReward&, const CharacterLevelReward&) = default;
};

ENGINE_JSON_FIELDS(CharacterLevelReward, Level, Type, Value)

} // namespace virel
