#include "game/HelperClasses/FOVUpdater.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(FOVUpdater);

void FOVUpdater::LateUpdate() {
    if (_sourceCamera && _targetCamera) {
        _targetCamera->SetFieldOfView(_sourceCamera->fieldOfView());
    }
}

} // namespace virel
