/*
 * Registers the data-free GamepadUITap marker with the engine's component registry.
 */
#include "game/Controllers/GamepadUITap.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GamepadUITap);

} // namespace virel
