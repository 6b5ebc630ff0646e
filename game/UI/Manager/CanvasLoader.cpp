#include "game/UI/Manager/CanvasLoader.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "game/UI/Manager/CanvasManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CanvasLoader);

void CanvasLoader::Awake() {
    if (kestrel::Service<CanvasManager>::IsValid() || engine::SceneManager::IsSceneLoaded(CanvasManager::kSceneName) ||
        engine::SceneManager::IsSceneLoadPending(CanvasManager::kSceneName)) {
        return;
    }
    engine::SceneManager::LoadScene(CanvasManager::kSceneName, engine::LoadSceneMode::Additive);
}

} // namespace virel
