#include "game/Core/BoardLoading/AudioSwitch.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AudioSwitch);

} // namespace virel
