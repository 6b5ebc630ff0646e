#include "game/Core/BoardItems/DynamicBallHandler.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(DynamicBallHandler);

} // namespace virel
