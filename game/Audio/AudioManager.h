#pragma once
// The game's entry to the audio middleware: one designer reference per sound,
// posted on the right emitter. So far it carries the sounds of throw aiming.
#include "engine/audio/AudioEvent.h"
#include "engine/audio/AudioParameter.h"
#include "kestrel/core/Service.h"

namespace virel {

class PawnHandler;

class AudioManager : public kestrel::Service<AudioManager> {
public:
    void Serialize(engine::Archive& archive) override;

    // Posted on the manager.
    void PlayCriticalWindowGrowStarted();
    void SetCriticalWindowStopped();
    // The aim-power parameter, as given, on the pawn's emitter; global without a pawn.
    void SetAimPower(float power, PawnHandler* pawn);

    const engine::AudioEvent& CriticalWindowGrowStartedEvent() const { return _criticalWindowGrowStarted; }
    const engine::AudioEvent& CriticalWindowStoppedEvent() const { return _criticalWindowStopped; }
    const engine::AudioParameter& AimPowerParameter() const { return _aimPowerRTPC; }

private:
    engine::AudioEvent _criticalWindowGrowStarted;
    engine::AudioEvent _criticalWindowStopped;
    engine::AudioParameter _aimPowerRTPC;
};

} // namespace virel
