/*
 * Registers a component type that adds no behaviour of its own.
 */
#include "game/UI/InputSpecific/CustomMenuCursorBounds.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CustomMenuCursorBounds);

} // namespace virel
