/*
 * Registers the GamepadUINavigable component with the engine's component registry.
 */
#include "game/Controllers/GamepadUINavigable.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GamepadUINavigable);

} // namespace virel
