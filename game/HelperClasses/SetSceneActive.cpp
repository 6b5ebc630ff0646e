#include "game/HelperClasses/SetSceneActive.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SetSceneActive);

void SetSceneActive::Start() { engine::SceneManager::SetActiveScene(gameObject()->scene()); }

} // namespace virel
