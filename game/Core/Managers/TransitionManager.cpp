#include "game/Core/Managers/TransitionManager.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TransitionManager);

void TransitionManager::Register() {
    kestrel::Service<TransitionManager>::Register();
    SetEnabled(false);
}

} // namespace virel
