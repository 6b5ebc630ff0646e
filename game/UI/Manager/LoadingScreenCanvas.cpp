#include "game/UI/Manager/LoadingScreenCanvas.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(LoadingScreenCanvas);

} // namespace virel
