#include "game/MetaGame/GlobalServices.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GlobalServices);

void GlobalServices::Awake() {
    if (transform()->parent() != nullptr) {
        VirelLog::Error("GlobalServices on '" + gameObject()->name() +
                        "', which is not a root object: its services go with the next scene");
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
}

} // namespace virel
