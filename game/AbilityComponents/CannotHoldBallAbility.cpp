/*
 * Loads the single designer setting that DisplaceBall reports for a pawn barred from holding
 * balls.
 */
#include "game/AbilityComponents/CannotHoldBallAbility.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CannotHoldBallAbility);

void CannotHoldBallAbility::Serialize(engine::Archive& archive) { archive.Field("_displaceBall", _displaceBall); }

} // namespace virel
