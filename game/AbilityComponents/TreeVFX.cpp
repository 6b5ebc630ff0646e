/*
 * Plays a wave animation and tracks whether its pulse is still awaited. PulseWave raises the
 * waiting flag and sets the trigger, and the clip's NotifyPulse event lowers the flag.
 */
#include "game/AbilityComponents/TreeVFX.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TreeVFX);

void TreeVFX::Awake() {
    // Clip events reach the receivers on the animator's own object only.
    _animator = gameObject()->GetComponent<engine::Animator>();
}

bool TreeVFX::CanPlayWave() const {
    const engine::Animator* animator = _animator.get();
    if (animator == nullptr || !animator->hasController() || !gameObject()->activeInHierarchy()) {
        return false;
    }
    const engine::AnimatorController* controller = animator->runtimeAnimatorController();
    // A negative index means the controller has no such parameter.
    return controller->FindParameter(engine::Animator::StringToHash(WAVE_STRING)) >= 0;
}

void TreeVFX::PulseWave() {
    if (!CanPlayWave()) {
        _waitingForPulse = false;
        return;
    }
    // Raised before the trigger, so a notification from the clip cannot be overwritten.
    _waitingForPulse = true;
    _animator->SetTrigger(WAVE_STRING);
}

bool TreeVFX::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "NotifyPulse") {
        NotifyPulse();
        return true;
    }
    return false;
}

} // namespace virel
