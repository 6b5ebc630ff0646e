/*
 * Hashes a pawn entry from the same fields that its equality compares.
 */
#include "game/Controllers/GoalAI/AIPawnState.h"

#include "game/Controllers/GoalAI/StateHash.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

// DistanceTravelled must stay out: equality ignores it, so adding it could give equal entries
// different hashes.
std::uint32_t AIPawnState::GetHashCode() const {
    StateHash hash;
    hash.Add(PawnInstance != nullptr ? PawnInstance->GetInstanceID() : 0);
    hash.Add(static_cast<int>(Team));
    hash.Add(HP);
    hash.Add(AP);
    hash.Add(HasBall);
    hash.Add(AbilityActivated);
    hash.Add(ChargedBallDamage);
    hash.Add(IsLocked);
    hash.Add(MapPos.x);
    hash.Add(MapPos.y);
    return hash.Value();
}

} // namespace virel
