/*
 * Registers the memberless MatchInputBlocker component with the engine's component registry.
 */
#include "game/Core/Input/MatchInputBlocker.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MatchInputBlocker);

} // namespace virel
