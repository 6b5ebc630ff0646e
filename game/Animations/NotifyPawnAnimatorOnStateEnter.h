#pragma once
// Safety net on a state: entering a state tagged Idle ends every blocking wait
// but the seed planting's, so a clip without its events still lets the board go on.
#include "engine/anim/StateMachineBehaviour.h"
#include "game/Animations/AnimatorStateTypes.h"

namespace virel {

class NotifyPawnAnimatorOnStateEnter final : public engine::StateMachineBehaviour {
public:
    void Serialize(engine::Archive& archive) override;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;

private:
    AnimatorStateTypes _stateType = AnimatorStateTypes::Idle;
};

} // namespace virel
