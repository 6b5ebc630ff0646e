// The pawn's blocking animation routines: each waits for the skin's animation
// driver and then does the board's part (the ball leaves or reaches the hand).
#include "game/Animations/IBlockingPawnAnimations.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

engine::Routine PawnHandler::RunOwnRoutine(engine::Routine routine) {
    engine::Coroutine own = StartCoroutine(std::move(routine));
    if (own.IsRunning()) {
        co_await own;
    }
}

engine::Routine PawnHandler::ThrowBall(ThrowAimData aim) {
    IsThrowing = true;
    if (_isAiming) {
        _isAiming = false;
        OnAimingChanged(false);
    }
    if (IBlockingPawnAnimations* animations = _blockingPawnAnimations.get()) {
        co_await animations->ThrowBallAnimation(aim);
    }
    SetIsHoldingBall(false);
    OnBallThrown();
}

engine::Routine PawnHandler::UnderhandThrow() {
    if (IBlockingPawnAnimations* animations = _blockingPawnAnimations.get()) {
        co_await animations->UnderhandThrow();
    }
    SetIsHoldingBall(false);
    OnBallThrown();
}

engine::Routine PawnHandler::PickUpBallRoutine(std::function<void()> onBallInHand) {
    if (IBlockingPawnAnimations* animations = _blockingPawnAnimations.get()) {
        IsAnimatingBallPickup = true;
        co_await animations->PickUpBallAnimation();
        IsAnimatingBallPickup = false;
    }
    SetIsHoldingBall(true);
    if (onBallInHand) {
        onBallInHand();
    }
    OnBallPickedUp();
}

engine::Routine PawnHandler::PickupBall(std::function<void()> onBallInHand) {
    co_await RunOwnRoutine(PickUpBallRoutine(std::move(onBallInHand)));
}

engine::Routine PawnHandler::OpenPresentRoutine() {
    if (IBlockingPawnAnimations* animations = _blockingPawnAnimations.get()) {
        IsAnimatingBallPickup = true;
        co_await animations->PickUpBallAnimation();
        IsAnimatingBallPickup = false;
    }
}

engine::Routine PawnHandler::OpenPresent() { co_await RunOwnRoutine(OpenPresentRoutine()); }

// Without an animation driver nobody would call the callbacks, and the steal or
// melee hit would never land: the pawn calls them itself.
engine::Routine PawnHandler::StealBallRoutine(glm::vec2 direction, std::function<void()> onTakeBall) {
    if (IBlockingPawnAnimations* animations = _blockingPawnAnimations.get()) {
        co_await animations->StealBallAnimation(direction, std::move(onTakeBall));
    } else if (onTakeBall) {
        onTakeBall();
    }
}

engine::Routine PawnHandler::PlayMeleeAnimation(std::function<void()> onHit) {
    if (IBlockingPawnAnimations* animations = _blockingPawnAnimations.get()) {
        co_await animations->MeleeAttackAnimation(std::move(onHit));
    } else if (onHit) {
        onHit();
    }
}

engine::Routine PawnHandler::PlantSeed(engine::GameObject* seedVFX, std::string plantingVFXTemplate) {
    if (IBlockingPawnAnimations* animations = _blockingPawnAnimations.get()) {
        co_await animations->PlantSeed(seedVFX, std::move(plantingVFXTemplate));
    }
}

engine::Routine PawnHandler::DelayedHoldBallRoutine(float delay, std::function<void()> onComplete) {
    co_await engine::WaitForSeconds{delay};
    SetIsHoldingBall(true);
    if (onComplete) {
        onComplete();
    }
}

void PawnHandler::CatchBall(PawnHandler* passer) {
    OnBallCatch(passer);
    StartCoroutine(DelayedHoldBallRoutine(0.0f, nullptr));
}

} // namespace virel
