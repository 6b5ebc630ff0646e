#include "game/UI/Utils/ConsumeUIDrag.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ConsumeUIDrag);

} // namespace virel
