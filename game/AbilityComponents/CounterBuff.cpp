#include "game/AbilityComponents/CounterBuff.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/AbilityComponents/BuffEffects.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/HelperClasses/ParticleSystemDeactivator.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CounterBuff);

namespace {
constexpr float kCounterThrowPower = 0.75f;

float LastKeyTime(const engine::AnimationCurve& curve) {
    return curve.keys().empty() ? 0.0f : curve.keys().back().time;
}
} // namespace

void CounterBuff::Serialize(engine::Archive& archive) {
    archive.Field("_triggerSFX", _triggerSFX);
    archive.Field("_ballGoUpSFX", _ballGoUpSFX);
    archive.Field("_ballComeDownSFX", _ballComeDownSFX);
    archive.Field("_riseAnimationCurve", _riseAnimationCurve);
    archive.Field("_fallAnimationCurve", _fallAnimationCurve);
    archive.Field("_activatedVFXTemplate", _activatedVFXTemplate);
    archive.Field("_counterTriggeredVFX_template", _counterTriggeredVFX_template);
}

void CounterBuff::Init(PawnHandler* pawnHandler) {
    BaseBuffComponent::Init(pawnHandler);
    if (pawnHandler == nullptr) {
        return;
    }
    pawnHandler->OnResetForNewTurn.Add(this, [this] { CleanUp(); });
    _subscribedPawn = pawnHandler;
    AbilityEvents::ReadyToCounterChanged.Invoke(pawnHandler, true);
    _activatedVFXInstance = BuffEffects::MakeChildEffect(_activatedVFXTemplate, transform(), true);
    _counterTriggeredVFX_instance = BuffEffects::MakeChildEffect(_counterTriggeredVFX_template, transform(), false);
    if (engine::GameObject* triggered = _counterTriggeredVFX_instance.get()) {
        if (triggered->GetComponent<ParticleSystemDeactivator>() == nullptr) {
            triggered->AddComponent<ParticleSystemDeactivator>();
        }
    }
}

void CounterBuff::OnDestroy() { Unsubscribe(); }

void CounterBuff::Unsubscribe() {
    if (PawnHandler* pawn = _subscribedPawn.get()) {
        pawn->OnResetForNewTurn.RemoveAll(this);
    }
    _subscribedPawn = nullptr;
}

void CounterBuff::OnBallHitReceived(PawnHandler* thrower) {
    PawnHandler* pawn = Pawn();
    if (pawn == nullptr || !kestrel::Service<TeamManager>::IsValid() || !kestrel::Service<BoardManager>::IsValid()) {
        return;
    }
    if (kestrel::Service<TeamManager>::Instance()->GetTeamList(pawn->PawnTeam).empty()) {
        return;
    }
    BuffEffects::PostOnPawn(_triggerSFX, pawn);
    if (engine::GameObject* triggered = _counterTriggeredVFX_instance.get()) {
        triggered->SetActive(true);
    }
    AbilityEvents::CounterStarted.Invoke(pawn);
    AbilityEvents::ReadyToCounterChanged.Invoke(pawn, false);
    _targetPawn = thrower;
    kestrel::Service<BoardManager>::Instance()->RunCustomMoveDynamicBallRoutine(
        pawn, [this](DynamicBallHandler* ball) { return CounterRoutine(ball); }, [this] { CleanUp(); });
}

engine::Routine CounterBuff::CounterRoutine(DynamicBallHandler* ballHandler) {
    engine::Ref<DynamicBallHandler> ball(ballHandler);
    if (!ball) {
        co_return;
    }
    _ballGoUpSFX.Post(ball->gameObject());
    ball->StartKinematicMovement();
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 start = ball->transform()->position();
    const float riseDuration = LastKeyTime(_riseAnimationCurve);
    for (float t = 0.0f; t < riseDuration && ball;) {
        t += engine::Time::deltaTime();
        ball->transform()->SetPosition(start + up * _riseAnimationCurve.Evaluate(t));
        co_await engine::NextFrame{};
    }
    if (!ball) {
        co_return;
    }
    _ballComeDownSFX.Post(ball->gameObject());
    const float fallDuration = LastKeyTime(_fallAnimationCurve);
    for (float t = 0.0f; t < fallDuration && ball;) {
        t += engine::Time::deltaTime();
        const glm::vec3 target = _targetPawn ? _targetPawn->transform()->position() : start;
        ball->transform()->SetPosition(target + up * _fallAnimationCurve.Evaluate(t));
        co_await engine::NextFrame{};
    }
    if (!ball) {
        co_return;
    }
    ball->CompleteKinematicMovement();
    const float angle = static_cast<float>(engine::Random::Range(-180, 180));
    const ThrowAimData aim(Pawn(), angle, kCounterThrowPower, _targetPawn.get());
    ball->StartThrow_ManagedAbility(aim, ball->transform()->position());
    co_await BoardManager::WaitForBallToStop(ball.get());
}

void CounterBuff::CleanUp() {
    if (_cleanedUp) {
        return;
    }
    _cleanedUp = true;
    PawnHandler* pawn = Pawn();
    AbilityEvents::ReadyToCounterChanged.Invoke(pawn, false);
    if (engine::GameObject* activated = _activatedVFXInstance.get()) {
        engine::Object::Destroy(activated);
    }
    Unsubscribe();
    if (pawn != nullptr) {
        pawn->RemoveBuff<virel::CounterBuff>();
    }
}

} // namespace virel
