#include "game/MetaGame/CloudAccountChangeListener.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/TransitionManager.h"
#include "game/Core/Transitions/BlinkTransition.h"
#include "game/MetaGame/GameStateManager.h"
#include "game/MetaGame/RunManager.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/MetaGame/SettingsPref.h"
#include "kestrel/cloud/CloudService.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CloudAccountChangeListener);

void CloudAccountChangeListener::Start() {
    if (kestrel::CloudService* cloud = kestrel::CloudService::Registered()) {
        cloud->OnAccountChanged().Add(
            this, [this](const std::string& previous, const std::string& next) { AccountChanged(previous, next); },
            engine::ListenerLifetime::Persistent);
        _listening = true;
    }
}

void CloudAccountChangeListener::OnDestroy() {
    if (_listening) {
        if (kestrel::CloudService* cloud = kestrel::CloudService::Registered()) {
            cloud->OnAccountChanged().RemoveAll(this);
        }
    }
    Service<CloudAccountChangeListener>::OnDestroy();
}

void CloudAccountChangeListener::AccountChanged(const std::string& previousAccountId, const std::string& newAccountId) {
    if (previousAccountId.empty() || previousAccountId == newAccountId) {
        return;
    }
    _switching = true;
    _covered = false;
    ++_switchesStarted;
    SettingsPref::SetQuorviaAccountChanged(true);
    if (kestrel::CloudService* cloud = kestrel::CloudService::Registered()) {
        cloud->ResetAndReinitialise();
    }
    if (kestrel::Service<SaveGameManager>::IsValid()) {
        kestrel::Service<SaveGameManager>::Instance()->AuthenticateCloud(true);
    }
    if (kestrel::Service<TransitionManager>::IsValid()) {
        kestrel::Service<TransitionManager>::Instance()->PlayTransitionOut<BlinkTransition>([this] { OnScreenCovered(); });
    }
    StartCoroutine(CoverOrGoOn());
}

engine::Routine CloudAccountChangeListener::CoverOrGoOn() {
    const float deadline = engine::Time::unscaledTime() + kCoverWaitSeconds;
    co_await engine::WaitUntil([this, deadline] { return _covered || engine::Time::unscaledTime() >= deadline; });
    if (!_covered) {
        VirelLog::Error("CloudAccountChangeListener: the screen was not covered in time; switching the account uncovered");
        OnScreenCovered();
    }
}

void CloudAccountChangeListener::OnScreenCovered() {
    if (_covered) {
        return;
    }
    _covered = true;
    SettingsPref::SetQuorviaAccountChanged(false);
    SettingsPref::Load();
    StartWithNewAccount();
}

void CloudAccountChangeListener::StartWithNewAccount() {
    if (!kestrel::Service<SaveGameManager>::IsValid()) {
        VirelLog::Error("CloudAccountChangeListener: no save game manager to read the new account's record");
        LoadFinished(nullptr);
        return;
    }
    SaveGameManager* saves = kestrel::Service<SaveGameManager>::Instance();
    saves->ReturnWhenReady([this, saves] {
        if (saves->IsTutorialCompleted() || saves->ActiveRunExists()) {
            engine::AsyncOperation* load =
                engine::SceneManager::LoadSceneAsync(GameStateManager::kLobbyScene, engine::LoadSceneMode::Single);
            if (load == nullptr) {
                LoadFinished(nullptr);
                return;
            }
            load->completed().Add(this, [this](engine::AsyncOperation* done) { LoadFinished(done); },
                                  engine::ListenerLifetime::Persistent);
            return;
        }
        if (kestrel::Service<RunManager>::IsValid()) {
            kestrel::Service<RunManager>::Instance()->StartRun();
        } else {
            VirelLog::Error("CloudAccountChangeListener: no run manager to start the new account's tutorial");
        }
        LoadFinished(nullptr);
    });
}

void CloudAccountChangeListener::LoadFinished(engine::AsyncOperation* operation) {
    if (operation != nullptr) {
        operation->completed().RemoveAll(this);
    }
    if (kestrel::Service<TransitionManager>::IsValid()) {
        kestrel::Service<TransitionManager>::Instance()->ClearTransition();
    }
    _switching = false;
    OnAccountChangedDone.Invoke();
}

} // namespace virel
