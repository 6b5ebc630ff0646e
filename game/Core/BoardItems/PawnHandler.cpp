#include "game/Core/BoardItems/PawnHandler.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "game/Core/BoardItems/IPawnTeamService.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PawnHandler);

namespace {

IPawnTeamService* FindTeamService() { return engine::FindObjectOfType<IPawnTeamService>(); }

} // namespace

void PawnHandler::SetHP(int value) {
    if (IsInvulnerable) {
        return;
    }
    value = std::clamp(value, 0, std::max(_maxHP, 0));
    if (value == _hp) {
        return;
    }
    const int loss = _hp - value;
    _hp = value;
    OnHPChanged(value, false);
    if (loss >= 1) {
        OnDamageTaken(loss);
        OnAnyPawnDamageTaken(this, loss);
    }
    if (_hp == 0) {
        if (IPawnTeamService* teams = FindTeamService()) {
            teams->RegisterPawnDeath(this, false, false, nullptr);
        }
    }
}

void PawnHandler::SetNewHP(int newMaxHP, int newCurrentHP) {
    _maxHP = newMaxHP;
    SetHP(newCurrentHP);
    OnMaxHPChanged(_maxHP, true);
    if (IPawnTeamService* teams = FindTeamService()) {
        teams->NotifyPawnMaxHPChanged(this);
    }
}

void PawnHandler::SetIsHoldingBall(bool value) {
    _isHoldingBall = value;
    OnBallHoldingChanged(value);
    if (value) {
        OnBallGained(this);
    }
}

engine::Routine PawnHandler::PickUpBallRoutine(std::function<void()> onBallInHand) {
    SetIsHoldingBall(true);
    if (onBallInHand) {
        onBallInHand();
    }
    OnBallPickedUp();
    co_return;
}

engine::Routine PawnHandler::PickupBall(std::function<void()> onBallInHand) {
    engine::Coroutine pickUp = StartCoroutine(PickUpBallRoutine(std::move(onBallInHand)));
    if (pickUp.IsRunning()) {
        co_await pickUp;
    }
}

} // namespace virel
