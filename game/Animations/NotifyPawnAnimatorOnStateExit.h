#pragma once
// Safety net on a state: leaving a Dash state ends the dash wait, leaving a
// Melee state ends both melee waits.
#include "engine/anim/StateMachineBehaviour.h"
#include "game/Animations/AnimatorStateTypes.h"

namespace virel {

class NotifyPawnAnimatorOnStateExit final : public engine::StateMachineBehaviour {
public:
    void Serialize(engine::Archive& archive) override;
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;

private:
    AnimatorStateTypes _stateType = AnimatorStateTypes::Idle;
};

} // namespace virel
