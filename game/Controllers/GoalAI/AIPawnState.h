#pragma once
// One pawn of a simulated board. The pawn handle is the only way back to the
// match; every other field is the simulation's own.
#include <cstdint>

#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class PawnHandler;

struct AIPawnState {
    // Not owned; the pawn outlives the planning that copies it.
    PawnHandler* PawnInstance = nullptr;
    virel::Team Team = virel::Team::Team1;
    // A simulated knock-out leaves the entry in place with 0.
    int HP = 0;
    int AP = 0;
    bool HasBall = false;
    TilePos MapPos{0, 0};
    // Path length walked in the simulated actions; not part of equality.
    int DistanceTravelled = 0;
    bool AbilityActivated = false;
    int ChargedBallDamage = 0;
    bool IsLocked = false;

    bool Equals(const AIPawnState& other) const { return Equals(*this, other); }
    // Inline: the end-state walk compares entries millions of times in a deep planning.
    static bool Equals(const AIPawnState& a, const AIPawnState& b) {
        return a.PawnInstance == b.PawnInstance && a.Team == b.Team && a.HP == b.HP && a.AP == b.AP &&
               a.HasBall == b.HasBall && a.MapPos == b.MapPos && a.AbilityActivated == b.AbilityActivated &&
               a.ChargedBallDamage == b.ChargedBallDamage && a.IsLocked == b.IsLocked;
    }
    // Equal entries hash alike.
    std::uint32_t GetHashCode() const;

    friend bool operator==(const AIPawnState& a, const AIPawnState& b) { return Equals(a, b); }
};

} // namespace virel
