#include "game/MetaGame/RunFromBoardEditor.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(RunFromBoardEditor);

} // namespace virel
