#pragma once
// The one owner of the engine's time scale and physics step length. Pause
// requests are counted and freeze the game while any is held; time-scale
// requests come from requesters (any object, by identity) and the most recent
// requester still asking wins. Every other request than a pause also scales
// the physics step, so physics takes as many steps per second of game time
// at any speed (a request of 0, the ball's hit stop, runs none). On top sits
// the ball's slow motion, which eases back to normal speed on real time.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/Core/Managers/SlowmoSettings.h"
#include "kestrel/core/Service.h"

namespace virel {

class GameSpeedManager : public kestrel::Service<GameSpeedManager> {
public:
    using Requester = const void*;

    // Raised when slow motion begins, with whether the coming hit may knock the pawn out.
    static inline engine::Event<bool> OnSlowmoStart;
    // Raised when the exit from slow motion has brought the time scale back to 1.
    static inline engine::Event<> OnSlowmoStop;

    bool IsPaused() const { return _pauseGameRequests > 0; }
    // Callers balance their own pause and unpause calls; the count never goes below 0.
    void PauseGame();
    void UnpauseGame();

    // A requester that already asks keeps its place in the stack and only changes its value.
    void PushTimeScaleRequest(float timeScale, Requester requester);
    // Removes the requester's request; popping the top falls back to the next requester still asking.
    void PopTimeScaleRequest(Requester requester);
    bool HasTimeScaleRequest(Requester requester) const;

    void SetSlowmo(bool slowmoActive, Requester requester, bool isPotentialKoHit, float distanceRatio);
    bool IsSlowmoActive() const { return _isSlowMoActive; }

    // Debug: half speed requested by the manager itself.
    void StartHalfSpeedTest();
    void EndHalfSpeedTest();

    // The slow-motion values of the throw settings; a new settings asset's defaults until set.
    const SlowmoSettings& GetSlowmoSettings() const { return _throwSettings; }
    void SetSlowmoSettings(const SlowmoSettings& settings) { _throwSettings = settings; }
    // The physics step length found when the manager was created.
    float StartFixedDeltaTime() const { return _startFixedDeltaTime; }

    void Serialize(engine::Archive& archive) override;
    void LateUpdate() override;
    // Nothing else sets the time scale, so a manager that goes leaves the game at normal speed.
    void OnDestroy() override;

protected:
    void Register() override;

private:
    engine::Routine SlowmoExitRoutine(float targetTimeScale, float duration, Requester requester);
    void ApplyTimeScale();

    // Designer field "_throwSettings": the name of the throw-settings document in data/, or its values inline.
    std::string _throwSettingsAsset;
    SlowmoSettings _throwSettings;
    float _startFixedDeltaTime = 0.02f;
    bool _isSlowMoActive = false;
    engine::Coroutine _slowmoRoutine;
    int _pauseGameRequests = 0;
    std::map<Requester, float> _timeScaleRequests;
    // In the order of first request; may hold requesters whose request was dropped.
    std::vector<Requester> _timeScaleRequesterStack;
};

} // namespace virel
