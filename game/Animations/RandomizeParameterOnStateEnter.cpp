#include "game/Animations/RandomizeParameterOnStateEnter.h"

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/Random.h"

namespace virel {

ENGINE_REGISTER_STATE_BEHAVIOUR(RandomizeParameterOnStateEnter);

void RandomizeParameterOnStateEnter::Serialize(engine::Archive& archive) {
    archive.Field("_parameterName", _parameterName);
    archive.Field("_numValues", _numValues);
}

void RandomizeParameterOnStateEnter::Awake(engine::Animator&) {
    _parameterHash = engine::Animator::StringToHash(_parameterName);
}

void RandomizeParameterOnStateEnter::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (_numValues < 1) {
        return;
    }
    animator.SetInteger(_parameterHash, engine::Random::Range(0, _numValues));
}

} // namespace virel
