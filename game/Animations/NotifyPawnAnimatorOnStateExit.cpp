#include "game/Animations/NotifyPawnAnimatorOnStateExit.h"

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "game/Animations/PawnAnimator.h"

namespace virel {

ENGINE_REGISTER_STATE_BEHAVIOUR(NotifyPawnAnimatorOnStateExit);

void NotifyPawnAnimatorOnStateExit::Serialize(engine::Archive& archive) {
    int type = static_cast<int>(_stateType);
    archive.Field("_stateType", type);
    _stateType = static_cast<AnimatorStateTypes>(type);
}

void NotifyPawnAnimatorOnStateExit::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    PawnAnimator* pawnAnimator = animator.gameObject()->GetComponent<PawnAnimator>();
    if (pawnAnimator == nullptr) {
        return;
    }
    if (_stateType == AnimatorStateTypes::Dash) {
        pawnAnimator->OnDashStateExited();
    } else if (_stateType == AnimatorStateTypes::Melee) {
        pawnAnimator->OnMeleeStateExited();
    }
}

} // namespace virel
