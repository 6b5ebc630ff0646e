#include "game/MetaGame/FullScreenListener.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(FullScreenListener);

} // namespace virel
