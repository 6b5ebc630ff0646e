/*
 * Registers a component whose one field, a cursor mode, goes through the archive.
 */
#include "game/UI/InputSpecific/GamepadCursorOptions.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GamepadCursorOptions);

void GamepadCursorOptions::Serialize(engine::Archive& archive) { archive.Field("Mode", Mode); }

} // namespace virel
