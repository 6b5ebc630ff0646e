#include "game/MetaGame/LobbyFlowHandler.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(LobbyFlowHandler);

namespace {

void ShowLobbyScreen() {
    if (kestrel::Service<GameStateManager>::IsValid()) {
        kestrel::Service<GameStateManager>::Instance()->ShowLobbyScreen();
    }
}

} // namespace

void LobbyFlowHandler::Serialize(engine::Archive& archive) {
    archive.Field("LobbyAudioEventObject", _lobbyAudioEventObjectPath);
}

void LobbyFlowHandler::Awake() {
    if (_lobbyAudioEventObjectPath.empty()) {
        return;
    }
    engine::Transform* found = engine::UiPath::Resolve(transform(), _lobbyAudioEventObjectPath);
    if (found == nullptr) {
        VirelLog::Error("LobbyFlowHandler: no object at '" + _lobbyAudioEventObjectPath + "'");
        return;
    }
    _lobbyAudioEventObject = engine::Ref<engine::GameObject>(found->gameObject());
}

void LobbyFlowHandler::Start() { StartCoroutine(StartRoutine()); }

engine::Routine LobbyFlowHandler::StartRoutine() {
    co_await engine::NextFrame{};
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        co_await engine::WaitUntil([] { return kestrel::Service<SaveGameManager>::IsValid(); });
    }
    SaveGameManager* saves = kestrel::Service<SaveGameManager>::Instance();
    if (saves->IsReady()) {
        CheckNextStep();
        co_return;
    }
    ShowLobbyScreen();
    engine::Ref<LobbyFlowHandler> self(this);
    saves->ReturnWhenReady([self] {
        if (LobbyFlowHandler* handler = self.get()) {
            handler->CheckNextStep();
        }
    });
}

void LobbyFlowHandler::CheckNextStep() {
    SaveGameManager* saves =
        kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
    if (saves == nullptr) {
        VirelLog::Error("LobbyFlowHandler: no save game manager to decide the next step");
        return;
    }
    RunManager* run = kestrel::Service<RunManager>::IsValid() ? kestrel::Service<RunManager>::Instance() : nullptr;
    if (saves->IsTutorialCompleted()) {
        if (run == nullptr || !run->InChallengeFloor()) {
            ShowLobbyScreen();
        }
        if (engine::GameObject* audio = _lobbyAudioEventObject.get()) {
            audio->SetActive(true);
        }
        return;
    }
    if (saves->ActiveRunExists()) {
        ShowLobbyScreen();
        return;
    }
    if (run == nullptr) {
        VirelLog::Error("LobbyFlowHandler: no run manager to start the tutorial run");
        return;
    }
    run->StartRun();
}

} // namespace virel
