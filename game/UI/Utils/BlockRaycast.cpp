#include "game/UI/Utils/BlockRaycast.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BlockRaycast);

} // namespace virel
