#include "game/UI/Utils/PanelHelper.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PanelHelper);

} // namespace virel
