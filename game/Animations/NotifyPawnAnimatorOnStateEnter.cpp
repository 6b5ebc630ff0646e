#include "game/Animations/NotifyPawnAnimatorOnStateEnter.h"

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "game/Animations/PawnAnimator.h"

namespace virel {

ENGINE_REGISTER_STATE_BEHAVIOUR(NotifyPawnAnimatorOnStateEnter);

void NotifyPawnAnimatorOnStateEnter::Serialize(engine::Archive& archive) {
    int type = static_cast<int>(_stateType);
    archive.Field("_stateType", type);
    _stateType = static_cast<AnimatorStateTypes>(type);
}

void NotifyPawnAnimatorOnStateEnter::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (_stateType != AnimatorStateTypes::Idle) {
        return;
    }
    if (PawnAnimator* pawnAnimator = animator.gameObject()->GetComponent<PawnAnimator>()) {
        pawnAnimator->OnIdleStateEntered();
    }
}

} // namespace virel
