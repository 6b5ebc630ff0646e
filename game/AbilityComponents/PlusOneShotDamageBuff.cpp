/*
 * Adds one to each hit's damage, first hit or later, and lets undo strip the buff from its pawn by
 * type.
 */
#include "game/AbilityComponents/PlusOneShotDamageBuff.h"

#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PlusOneShotDamageBuff);

void PlusOneShotDamageBuff::RemoveByUndo() {
    if (PawnHandler* pawn = Pawn()) {
        pawn->RemoveBuff<PlusOneShotDamageBuff>();
    }
}

int PlusOneShotDamageBuff::GetShotDamage(int baseDamage, bool /*isFirstHit*/) { return baseDamage + 1; }

} // namespace virel
