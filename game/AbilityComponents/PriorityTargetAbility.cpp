/*
 * Registers the marker component, which adds no behaviour of its own.
 */
#include "game/AbilityComponents/PriorityTargetAbility.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PriorityTargetAbility);

} // namespace virel
