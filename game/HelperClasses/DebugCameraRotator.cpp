#include "game/HelperClasses/DebugCameraRotator.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(DebugCameraRotator);

} // namespace virel
