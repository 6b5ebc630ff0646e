#pragma once
// Restarts its state at a random point of the clip, so that the idle loops of
// pawns standing side by side do not run in step.
#include "engine/anim/StateMachineBehaviour.h"

namespace virel {

class RandomizeTimeOnStateEnter final : public engine::StateMachineBehaviour {
public:
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo, int layerIndex) override;
};

} // namespace virel
