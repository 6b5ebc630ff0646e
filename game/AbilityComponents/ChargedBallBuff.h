#pragma once
// A charged ball: extra damage on the first hit of the pawn's next throw. A pass
// to a team-mate carries the charge over; losing the ball ends it.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/Abilities/IBallPassSecondaryEffect.h"
#include "game/Core/Abilities/IBallThrowFX.h"
#include "game/Core/Abilities/IChargedBall.h"
#include "game/Core/Abilities/IHitAppliedCallback.h"

namespace engine {
class GameObject;
}

namespace virel {

class BoardManager;

class ChargedBallBuff : public BaseBuffComponent,
                        public IChargedBall,
                        public IHitAppliedCallback,
                        public IBallPassSecondaryEffect,
                        public IBallThrowFX {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;
    BuffsTypes GetBuffType() const override { return ChargeBall; }
    void RemoveByUndo() override { Deactivate(); }

    // Nothing once ended: the frame's hook walk still holds a charge that removed itself.
    int GetExtraDamage() override { return _deactivated ? 0 : _extraDamage; }
    int PeekExtraDamage() const override { return _extraDamage; }
    void OnHitApplied(bool isFirstHit, PawnHandler* target) override;
    void ApplyBallPassSecondaryEffect(PawnHandler* receiver) override;
    bool TryGetBallTrailInstance(engine::GameObject*& instance) override;
    bool TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    bool TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    void Deactivate();

    engine::Event<> OnDeactivate;

private:
    void OnPawnThrewBall();
    void OnHoldingChanged(bool holding);
    void OnThrowComplete(PawnHandler* thrower);
    void UnsubscribeBoard();

    int _extraDamage = 1;
    std::string _characterBallVfx;
    std::string _ballTrailVFX_Template;
    engine::AudioEvent _hitSFX;
    engine::AudioEvent _ballHoldSFX;
    engine::AudioEvent _ballHoldEndedSFX;
    engine::AudioEvent _ballThrowSFX;
    engine::AudioEvent _ballCriticalThrowSFX;
    engine::Ref<engine::GameObject> _ballTrailVFX_Instance;
    engine::Ref<PawnHandler> _subscribedPawn;
    engine::Ref<BoardManager> _subscribedBoard;
    bool _deactivated = false;
};

} // namespace virel
