/*
 * Maps memoria types to their names and back through one constant table, which each lookup scans
 * from the top. The list of types is copied out of the same table once, without None, and then
 * shared. A type without a row is therefore left out of the list, fails the number check, prints
 * as its number and cannot be parsed by name.
 */
#include "game/Core/Definitions_Enums/MemoriaTypes.h"

namespace virel {

namespace {

struct NamedMemoria {
    MemoriaTypes type;
    const char* name;
};

// A new enumeration value needs its own row here. Row order becomes the order of AllMemoriaTypes,
// so the rows must stay in number order, and the spelling is exactly what ParseMemoriaTypes
// accepts.
constexpr NamedMemoria kNames[] = {
    {MemoriaTypes::None, "None"},
    {MemoriaTypes::ShieldReceiverOnPass, "ShieldReceiverOnPass"},
    {MemoriaTypes::APOnCatch, "APOnCatch"},
    {MemoriaTypes::ShieldAtMatchStart, "ShieldAtMatchStart"},
    {MemoriaTypes::HealAtTurnStart, "HealAtTurnStart"},
    {MemoriaTypes::SpeedWhenHealthy, "SpeedWhenHealthy"},
    {MemoriaTypes::ShieldAtTurnEnd, "ShieldAtTurnEnd"},
    {MemoriaTypes::PullAdjacentBallWhenEmptyHanded, "PullAdjacentBallWhenEmptyHanded"},
    {MemoriaTypes::APOnKnockOut, "APOnKnockOut"},
    {MemoriaTypes::HealAlliesOnDoubleKnockOut, "HealAlliesOnDoubleKnockOut"},
    {MemoriaTypes::DisarmOnHit, "DisarmOnHit"},
    {MemoriaTypes::BankShotDamage, "BankShotDamage"},
    {MemoriaTypes::APOnDoubleHit, "APOnDoubleHit"},
    {MemoriaTypes::ShoveAttackerWhenHit, "ShoveAttackerWhenHit"},
    {MemoriaTypes::DamageAdjacentEnemiesOnKnockOut, "DamageAdjacentEnemiesOnKnockOut"},
    {MemoriaTypes::ShieldAtOneHP, "ShieldAtOneHP"},
    {MemoriaTypes::SpeedOnBallGain, "SpeedOnBallGain"},
    {MemoriaTypes::DisarmAdjacentEnemiesAfterMove, "DisarmAdjacentEnemiesAfterMove"},
    {MemoriaTypes::SlowTrapAtTurnEndWithoutBall, "SlowTrapAtTurnEndWithoutBall"},
    {MemoriaTypes::ShieldAdjacentAlliesWhileHolding, "ShieldAdjacentAlliesWhileHolding"},
    {MemoriaTypes::APWhenLastStanding, "APWhenLastStanding"},
    {MemoriaTypes::HealTileWhenHit, "HealTileWhenHit"},
    {MemoriaTypes::BallFromKnockedOutPawn, "BallFromKnockedOutPawn"},
    {MemoriaTypes::DamageTrapWhereKnockedOut, "DamageTrapWhereKnockedOut"},
    {MemoriaTypes::TeamSpeedAtMatchStart, "TeamSpeedAtMatchStart"},
    {MemoriaTypes::HealAdjacentAlliesWhenHealthy, "HealAdjacentAlliesWhenHealthy"},
    {MemoriaTypes::ShoveAdjacentEnemiesOnCatch, "ShoveAdjacentEnemiesOnCatch"},
    {MemoriaTypes::SpeedWhileHoldingBall, "SpeedWhileHoldingBall"},
    {MemoriaTypes::PullAdjacentBallAfterPass, "PullAdjacentBallAfterPass"},
    {MemoriaTypes::AdvanceYogi, "AdvanceYogi"},
    {MemoriaTypes::SplashDamageOnHit, "SplashDamageOnHit"},
    {MemoriaTypes::ShoveAdjacentEnemiesAtOneHP, "ShoveAdjacentEnemiesAtOneHP"},
};

} // namespace

const std::vector<MemoriaTypes>& AllMemoriaTypes() {
    // Built on the first call; later calls return a reference to the same vector. The table's 32
    // rows give 31 entries because None is skipped.
    static const std::vector<MemoriaTypes> all = [] {
        std::vector<MemoriaTypes> types;
        for (const NamedMemoria& entry : kNames) {
            if (entry.type != MemoriaTypes::None) {
                types.push_back(entry.type);
            }
        }
        return types;
    }();
    return all;
}

// 0 counts as named because None has a row; 32 and -1 do not.
bool IsNamedMemoriaType(int value) {
    for (const NamedMemoria& entry : kNames) {
        if (static_cast<int>(entry.type) == value) {
            return true;
        }
    }
    return false;
}

std::string ToString(MemoriaTypes type) {
    for (const NamedMemoria& entry : kNames) {
        if (entry.type == type) {
            return entry.name;
        }
    }
    return std::to_string(static_cast<int>(type));
}

// The match is exact, case included. Numbers as text are not read: ToString turns an unnamed 40
// into "40", but parsing "40" gives nullopt.
std::optional<MemoriaTypes> ParseMemoriaTypes(std::string_view text) {
    for (const NamedMemoria& entry : kNames) {
        if (text == entry.name) {
            return entry.type;
        }
    }
    return std::nullopt;
}

} // namespace virel
