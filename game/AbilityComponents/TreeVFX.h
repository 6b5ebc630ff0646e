#pragma once
// The planted tree's look: its pulse is an animation whose clip calls
// NotifyPulse when the wave has gone out. Without an animator that can play
// the wave (no controller, no "wave" trigger) the pulse is over at once, so a
// waiting ability never hangs.
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

namespace virel {

class TreeVFX : public engine::Component, public engine::IAnimationEventReceiver {
public:
    static constexpr const char* WAVE_STRING = "wave";

    void Awake() override;

    void PulseWave();
    bool WaitingForPulse() const { return _waitingForPulse; }

    bool OnAnimationEvent(const engine::AnimationEvent& event) override;
    void NotifyPulse() { _waitingForPulse = false; }

private:
    bool CanPlayWave() const;

    engine::Ref<engine::Animator> _animator;
    bool _waitingForPulse = false;
};

} // namespace virel
