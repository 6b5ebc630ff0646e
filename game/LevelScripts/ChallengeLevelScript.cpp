#include "game/LevelScripts/ChallengeLevelScript.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChallengeLevelScript);

} // namespace virel
