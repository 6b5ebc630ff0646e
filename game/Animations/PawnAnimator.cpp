#include "game/Animations/PawnAnimator.h"

#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PawnAnimator);

namespace {

enum class AnimatorStateTypes : int { Melee = 0, Dash = 1, Idle = 2 };

AnimatorStateTypes ReadStateType(engine::Archive& archive) {
    int type = static_cast<int>(AnimatorStateTypes::Idle);
    archive.Field("_stateType", type);
    return static_cast<AnimatorStateTypes>(type);
}

// Safety nets the designers attach to states: falling back to idle, or leaving
// a dash or melee state, ends what a missing clip event would have ended.
class NotifyPawnAnimatorOnStateEnter final : public engine::StateMachineBehaviour {
public:
    void Serialize(engine::Archive& archive) override { _stateType = ReadStateType(archive); }
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {
        if (_stateType != AnimatorStateTypes::Idle) {
            return;
        }
        if (PawnAnimator* pawnAnimator = animator.gameObject()->GetComponent<PawnAnimator>()) {
            pawnAnimator->OnIdleStateEntered();
        }
    }

private:
    AnimatorStateTypes _stateType = AnimatorStateTypes::Idle;
};

class NotifyPawnAnimatorOnStateExit final : public engine::StateMachineBehaviour {
public:
    void Serialize(engine::Archive& archive) override { _stateType = ReadStateType(archive); }
    void OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {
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

private:
    AnimatorStateTypes _stateType = AnimatorStateTypes::Idle;
};

ENGINE_REGISTER_STATE_BEHAVIOUR(NotifyPawnAnimatorOnStateEnter);
ENGINE_REGISTER_STATE_BEHAVIOUR(NotifyPawnAnimatorOnStateExit);

} // namespace

void PawnAnimator::Serialize(engine::Archive& archive) { archive.Field("_deathDuration", _deathDuration); }

void PawnAnimator::Awake() {
    _animator = gameObject()->GetComponent<engine::Animator>();
    _pawnHandler = gameObject()->GetComponentInParent<PawnHandler>(true);
    if (PawnHandler* pawn = _pawnHandler.get()) {
        pawn->DeathDuration = _deathDuration;
    }
}

bool PawnAnimator::HasAnimationController() const {
    const engine::Animator* animator = _animator.get();
    return animator != nullptr && animator->hasController();
}

engine::Routine PawnAnimator::ThrowFinishRoutine() {
    _waitingForThrowFinishEvent = true;
    co_await engine::WaitWhile([this] { return _waitingForThrowFinishEvent; });
}

engine::Routine PawnAnimator::ThrowBallAnimation(ThrowAimData) {
    if (!HasAnimationController()) {
        co_return;
    }
    _waitingForThrowEvent = true;
    _animator->SetTrigger(ThrowTrigger);
    StartCoroutine(ThrowFinishRoutine());
    co_await engine::WaitWhile([this] { return _waitingForThrowEvent; });
}

engine::Routine PawnAnimator::PickUpBallAnimation() {
    if (!HasAnimationController()) {
        co_return;
    }
    _animator->SetTrigger(PickUpBallTrigger);
    _waitingForPickUpEvent = true;
    co_await engine::WaitWhile([this] { return _waitingForPickUpEvent; });
}

engine::Routine PawnAnimator::StealBallAnimation(glm::vec2, std::function<void()> onTakeBall) {
    if (!HasAnimationController()) {
        if (onTakeBall) {
            onTakeBall();
        }
        co_return;
    }
    _animator->SetTrigger(BallStolenTrigger);
    _waitingForBallStealEvent = true;
    _waitingForBallStealCompleteEvent = true;
    co_await engine::WaitWhile([this] { return _waitingForBallStealEvent; });
    if (onTakeBall) {
        onTakeBall();
    }
    co_await engine::WaitWhile([this] { return _waitingForBallStealCompleteEvent; });
}

engine::Routine PawnAnimator::MeleeAttackAnimation(std::function<void()> onHit) {
    if (!HasAnimationController()) {
        if (onHit) {
            onHit();
        }
        co_return;
    }
    _animator->SetTrigger(MeleeAttackTrigger);
    _waitingForMeleeHitEvent = true;
    _waitingForMeleeCompleteEvent = true;
    co_await engine::WaitWhile([this] { return _waitingForMeleeHitEvent; });
    if (onHit) {
        onHit();
    }
    co_await engine::WaitWhile([this] { return _waitingForMeleeCompleteEvent; });
}

engine::Routine PawnAnimator::UnderhandThrow() {
    if (!HasAnimationController()) {
        co_return;
    }
    _animator->SetTrigger(UnderhandThrowTrigger);
    _waitingForUnderhandThrowEvent = true;
    co_await engine::WaitWhile([this] { return _waitingForUnderhandThrowEvent; });
}

engine::Routine PawnAnimator::PlantSeed(engine::GameObject* seedVFX, std::string plantingVFXTemplate) {
    if (!HasAnimationController()) {
        co_return;
    }
    engine::Ref<engine::GameObject> seed(seedVFX);
    _animator->SetTrigger(PlantSeedTrigger);
    _waitingForSeedOutEvent = true;
    _waitingForPlantSeedEvent = true;
    co_await engine::WaitWhile([this] { return _waitingForSeedOutEvent; });
    if (seed) {
        seed->SetActive(true);
    }
    co_await engine::WaitWhile([this] { return _waitingForPlantSeedEvent; });
    if (seed && !plantingVFXTemplate.empty()) {
        engine::GameObject* planting = engine::Templates::Instantiate(
            plantingVFXTemplate, seed->transform()->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        seed->SetActive(false);
        if (planting != nullptr) {
            engine::Object::Destroy(planting, 2.0f);
        }
    } else if (seed) {
        seed->SetActive(false);
    }
}

bool PawnAnimator::OnAnimationEvent(const engine::AnimationEvent& event) {
    const std::string& name = event.functionName;
    bool* flag = nullptr;
    if (name == "ThrowFireBallEvent") {
        flag = &_waitingForThrowEvent;
    } else if (name == "ThrowFinishedEvent") {
        flag = &_waitingForThrowFinishEvent;
    } else if (name == "PickUpEvent") {
        flag = &_waitingForPickUpEvent;
    } else if (name == "StealEvent") {
        flag = &_waitingForBallStealEvent;
    } else if (name == "StealCompleteEvent") {
        flag = &_waitingForBallStealCompleteEvent;
    } else if (name == "UnderhandThrowEvent") {
        flag = &_waitingForUnderhandThrowEvent;
    } else if (name == "DashCompleteEvent") {
        flag = &_waitingForDashCompleteEvent;
    } else if (name == "MeleeHitEvent") {
        flag = &_waitingForMeleeHitEvent;
    } else if (name == "MeleeCompleteEvent") {
        flag = &_waitingForMeleeCompleteEvent;
    } else if (name == "PlantSeedEvent") {
        flag = &_waitingForPlantSeedEvent;
    } else if (name == "SeedOutEvent") {
        flag = &_waitingForSeedOutEvent;
    }
    if (flag == nullptr) {
        return false;
    }
    *flag = false;
    return true;
}

void PawnAnimator::OnIdleStateEntered() {
    _waitingForThrowEvent = false;
    _waitingForPickUpEvent = false;
    _waitingForBallStealEvent = false;
    _waitingForBallStealCompleteEvent = false;
    _waitingForUnderhandThrowEvent = false;
    _waitingForDashCompleteEvent = false;
    _waitingForMeleeHitEvent = false;
    _waitingForMeleeCompleteEvent = false;
    _waitingForThrowFinishEvent = false;
}

void PawnAnimator::OnMeleeStateExited() {
    _waitingForMeleeHitEvent = false;
    _waitingForMeleeCompleteEvent = false;
}

} // namespace virel
