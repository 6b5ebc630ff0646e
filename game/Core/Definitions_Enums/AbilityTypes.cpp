#include "game/Core/Definitions_Enums/AbilityTypes.h"

namespace virel {

namespace {

struct NamedAbility {
    AbilityTypes type;
    const char* name;
};

constexpr NamedAbility kNames[] = {
    {AbilityTypes::None, "None"},
    {AbilityTypes::APGift, "APGift"},
    {AbilityTypes::BallDefender, "BallDefender"},
    {AbilityTypes::BallFishing, "BallFishing"},
    {AbilityTypes::CannotHoldBall, "CannotHoldBall"},
    {AbilityTypes::Dodge, "Dodge"},
    {AbilityTypes::ExplodingThrow, "ExplodingThrow"},
    {AbilityTypes::GrapplingHook, "GrapplingHook"},
    {AbilityTypes::Jump, "Jump"},
    {AbilityTypes::KnockBackDisarm, "KnockBackDisarm"},
    {AbilityTypes::MeleeAttack, "MeleeAttack"},
    {AbilityTypes::PowerShot, "PowerShot"},
    {AbilityTypes::Shield, "Shield"},
    {AbilityTypes::Teleport, "Teleport"},
    {AbilityTypes::TractorBeam, "TractorBeam"},
    {AbilityTypes::SpawnBlock, "SpawnBlock"},
    {AbilityTypes::PeoplePerson, "PeoplePerson"},
    {AbilityTypes::PriorityTarget, "PriorityTarget"},
    {AbilityTypes::APAndDefenderGift, "APAndDefenderGift"},
    {AbilityTypes::Switcharoo, "Switcharoo"},
    {AbilityTypes::RookDash, "RookDash"},
    {AbilityTypes::ChargeBall, "ChargeBall"},
    {AbilityTypes::BallLightning, "BallLightning"},
    {AbilityTypes::Steal, "Steal"},
    {AbilityTypes::Counter, "Counter"},
    {AbilityTypes::MassShield, "MassShield"},
    {AbilityTypes::TrapCage, "TrapCage"},
    {AbilityTypes::DamageMumBossOnKO, "DamageMumBossOnKO"},
    {AbilityTypes::SpawnDecoy, "SpawnDecoy"},
    {AbilityTypes::Decoy, "Decoy"},
    {AbilityTypes::ChargeBallMumBoss, "ChargeBallMumBoss"},
    {AbilityTypes::Lasso, "Lasso"},
    {AbilityTypes::UpAndOver, "UpAndOver"},
    {AbilityTypes::AlterEgo, "AlterEgo"},
    {AbilityTypes::DamageGate, "DamageGate"},
    {AbilityTypes::HPSwap, "HPSwap"},
    {AbilityTypes::ChristmasGift, "ChristmasGift"},
    {AbilityTypes::PlantTree, "PlantTree"},
};

} // namespace

std::string ToString(AbilityTypes type) {
    for (const NamedAbility& entry : kNames) {
        if (entry.type == type) {
            return entry.name;
        }
    }
    return std::to_string(static_cast<int>(type));
}

bool IsNamedAbilityType(int value) {
    for (const NamedAbility& entry : kNames) {
        if (static_cast<int>(entry.type) == value) {
            return true;
        }
    }
    return false;
}

std::optional<AbilityTypes> ParseAbilityType(std::string_view text) {
    for (const NamedAbility& entry : kNames) {
        if (text == entry.name) {
            return entry.type;
        }
    }
    return std::nullopt;
}

} // namespace virel
