#include "game/AbilityComponents/MassShieldAbility.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MassShieldAbility);

} // namespace virel
