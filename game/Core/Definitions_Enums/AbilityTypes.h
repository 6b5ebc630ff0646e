#pragma once
// The abilities; a pawn has one, and the type selects its ability template.
// The numbers are stored in saves and designer assets, so a value never changes.
#include <optional>
#include <string>
#include <string_view>

namespace virel {

enum class AbilityTypes : int {
    None = -1,
    APGift = 0,
    BallDefender = 1,
    BallFishing = 2,
    CannotHoldBall = 3,
    Dodge = 4,
    ExplodingThrow = 5,
    GrapplingHook = 6,
    Jump = 7,
    KnockBackDisarm = 8,
    MeleeAttack = 9,
    PowerShot = 10,
    Shield = 11,
    Teleport = 12,
    TractorBeam = 13,
    SpawnBlock = 14,
    PeoplePerson = 15,
    PriorityTarget = 16,
    APAndDefenderGift = 17,
    Switcharoo = 18,
    RookDash = 19,
    ChargeBall = 20,
    BallLightning = 21,
    Steal = 22,
    Counter = 23,
    MassShield = 24,
    TrapCage = 25,
    DamageMumBossOnKO = 26,
    SpawnDecoy = 27,
    Decoy = 28,
    ChargeBallMumBoss = 30,
    Lasso = 32,
    UpAndOver = 33,
    AlterEgo = 34,
    DamageGate = 35,
    HPSwap = 36,
    ChristmasGift = 37,
    PlantTree = 38,
};

// The enumeration name; the number as text for a value without a name.
std::string ToString(AbilityTypes type);
bool IsNamedAbilityType(int value);
// A name as ToString gives it ("None" included).
std::optional<AbilityTypes> ParseAbilityType(std::string_view text);

} // namespace virel
