/*
 * Applies a one-time hit-point bonus at the moment the buff is initialised on a pawn.
 */
#include "game/AbilityComponents/BonusHPBuff.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BonusHPBuff);

void BonusHPBuff::Serialize(engine::Archive& archive) { archive.Field("_bonusHP", _bonusHP); }

void BonusHPBuff::Init(PawnHandler* pawnHandler) {
    BaseBuffComponent::Init(pawnHandler);
    if (pawnHandler == nullptr) {
        return;
    }
    // A pawn at 2 of 3 with a bonus of 1 ends at 4 of 4.
    const int newMax = pawnHandler->MaxHP() + _bonusHP;
    pawnHandler->SetNewHP(newMax, newMax);
}

} // namespace virel
