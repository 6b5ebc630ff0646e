#include "game/Animations/RandomizeTimeOnStateEnter.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"

namespace virel {

ENGINE_REGISTER_STATE_BEHAVIOUR(RandomizeTimeOnStateEnter);

void RandomizeTimeOnStateEnter::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& stateInfo,
                                             int layerIndex) {
    animator.Play(stateInfo.fullPathHash, layerIndex, engine::Random::Range(0.0f, 1.0f));
}

} // namespace virel
