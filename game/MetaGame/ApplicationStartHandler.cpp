#include "game/MetaGame/ApplicationStartHandler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ApplicationStartHandler);

void ApplicationStartHandler::Start() { StartCoroutine(StartRoutine()); }

engine::Routine ApplicationStartHandler::StartRoutine() {
    engine::SceneManager::LoadScene(kSplashScene, engine::LoadSceneMode::Single);
    co_await engine::NextFrame{};
}

void ApplicationStartHandler::VirelStartSequence() {
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        VirelLog::Error("The game cannot start without a save game manager");
        return;
    }
    kestrel::Service<SaveGameManager>::Instance()->ReturnWhenReady(
        [] { engine::SceneManager::LoadSceneAsync(GameStateManager::kLobbyScene, engine::LoadSceneMode::Single); });
}

} // namespace virel
