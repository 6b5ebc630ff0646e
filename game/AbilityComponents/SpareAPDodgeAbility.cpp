/*
 * Lets a pawn avoid a hit while it has more than zero action points; TryDodge repeats the CanDodge
 * test and raises the event only on success.
 */
#include "game/AbilityComponents/SpareAPDodgeAbility.h"

#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SpareAPDodgeAbility);

bool SpareAPDodgeAbility::CanDodge() {
    PawnHandler* pawn = Pawn();
    return pawn != nullptr && pawn->AP() > 0;
}

bool SpareAPDodgeAbility::TryDodge() {
    if (!CanDodge()) {
        return false;
    }
    if (_onDodged.HasListeners()) {
        _onDodged.Invoke();
    }
    return true;
}

} // namespace virel
