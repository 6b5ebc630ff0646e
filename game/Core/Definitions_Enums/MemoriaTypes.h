#pragma once
// The memoria (passive traits); each value names an entry of the memoria table,
// whose definition says when it fires and what it does. The numbers are stored
// in saves, character definitions and level rewards, so a value never changes.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virel {

enum class MemoriaTypes : int {
    None = 0,
    ShieldReceiverOnPass = 1,
    APOnCatch = 2,
    ShieldAtMatchStart = 3,
    HealAtTurnStart = 4,
    SpeedWhenHealthy = 5,
    ShieldAtTurnEnd = 6,
    PullAdjacentBallWhenEmptyHanded = 7,
    APOnKnockOut = 8,
    HealAlliesOnDoubleKnockOut = 9,
    DisarmOnHit = 10,
    BankShotDamage = 11,
    APOnDoubleHit = 12,
    ShoveAttackerWhenHit = 13,
    DamageAdjacentEnemiesOnKnockOut = 14,
    ShieldAtOneHP = 15,
    SpeedOnBallGain = 16,
    DisarmAdjacentEnemiesAfterMove = 17,
    SlowTrapAtTurnEndWithoutBall = 18,
    ShieldAdjacentAlliesWhileHolding = 19,
    APWhenLastStanding = 20,
    HealTileWhenHit = 21,
    BallFromKnockedOutPawn = 22,
    DamageTrapWhereKnockedOut = 23,
    TeamSpeedAtMatchStart = 24,
    HealAdjacentAlliesWhenHealthy = 25,
    ShoveAdjacentEnemiesOnCatch = 26,
    SpeedWhileHoldingBall = 27,
    PullAdjacentBallAfterPass = 28,
    AdvanceYogi = 29,
    SplashDamageOnHit = 30,
    ShoveAdjacentEnemiesAtOneHP = 31,
};

// Every named value but None, in number order.
const std::vector<MemoriaTypes>& AllMemoriaTypes();
bool IsNamedMemoriaType(int value);
// The enumeration name; the number as text for a value without a name.
std::string ToString(MemoriaTypes type);
// None included; nullopt for a name that is not one.
std::optional<MemoriaTypes> ParseMemoriaTypes(std::string_view text);

} // namespace virel
