#pragma once
// Ready to counter: the next ball hit on the pawn is sent back at the thrower.
// Lasts until it counters once or its team's next turn starts.
#include <string>

#include "engine/anim/AnimationCurve.h"
#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/Abilities/IBallHitReceivedHandler.h"

namespace engine {
class GameObject;
}

namespace virel {

class DynamicBallHandler;

class CounterBuff : public BaseBuffComponent, public IBallHitReceivedHandler {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;
    BuffsTypes GetBuffType() const override { return BaseBuffComponent::CounterBuff; }
    void RemoveByUndo() override { CleanUp(); }
    void OnBallHitReceived(PawnHandler* thrower) override;
    void CleanUp();

private:
    engine::Routine CounterRoutine(DynamicBallHandler* ball);
    void Unsubscribe();

    engine::AudioEvent _triggerSFX;
    engine::AudioEvent _ballGoUpSFX;
    engine::AudioEvent _ballComeDownSFX;
    engine::AnimationCurve _riseAnimationCurve;
    engine::AnimationCurve _fallAnimationCurve;
    std::string _activatedVFXTemplate;
    std::string _counterTriggeredVFX_template;
    engine::Ref<engine::GameObject> _activatedVFXInstance;
    engine::Ref<PawnHandler> _targetPawn;
    engine::Ref<engine::GameObject> _counterTriggeredVFX_instance;
    engine::Ref<PawnHandler> _subscribedPawn;
    bool _cleanedUp = false;
};

} // namespace virel
