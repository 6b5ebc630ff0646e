#include "game/UI/Manager/BackButtonHandler.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BackButtonHandler);

} // namespace virel
