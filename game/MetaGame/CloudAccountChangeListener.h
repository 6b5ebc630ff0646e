#pragma once
// Keeps the game on the signed-in account: when the cloud service switches to
// another account it re-initialises the cloud, re-reads the new account's save
// record behind a blink transition and brings the player to the lobby, or into
// the tutorial run when that account has not finished it. A switch whose
// transition never covers the screen (no transition service, or one that
// refuses) goes on after a bounded wait.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "kestrel/core/Service.h"

namespace engine {
class AsyncOperation;
}

namespace virel {

class CloudAccountChangeListener : public kestrel::Service<CloudAccountChangeListener> {
public:
    static constexpr float kCoverWaitSeconds = 3.0f;

    void Start() override;
    void OnDestroy() override;

    void AccountChanged(const std::string& previousAccountId, const std::string& newAccountId);
    void StartWithNewAccount();
    void LoadFinished(engine::AsyncOperation* operation);

    // From AccountChanged to OnAccountChangedDone.
    bool IsSwitching() const { return _switching; }
    // Switches begun since the launch.
    int SwitchesStarted() const { return _switchesStarted; }

    engine::Event<> OnAccountChangedDone;

private:
    void OnScreenCovered();
    engine::Routine CoverOrGoOn();

    bool _listening = false;
    bool _switching = false;
    bool _covered = false;
    int _switchesStarted = 0;
};

} // namespace virel
