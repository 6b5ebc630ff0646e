#pragma once
// Deflects one ball or melee hit; optionally also ends at its team's next turn start.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/Abilities/IDeflectBallHit.h"
#include "game/Core/Abilities/IDeflectMeleeHit.h"

namespace engine {
class GameObject;
}

namespace virel {

class DefenderBuff : public BaseBuffComponent, public IDeflectBallHit, public IDeflectMeleeHit {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;
    BuffsTypes GetBuffType() const override { return BaseBuffComponent::DefenderBuff; }
    void RemoveByUndo() override;

    engine::Event<>& OnDeflected() override { return _onDeflected; }
    bool CanDeflect() override { return !_spent; }
    bool TryDeflect() override;
    void ConsumeShield();
    bool Spent() const { return _spent; }
    bool DiscardAfterOpponentsTurn() const { return _discardAfterOpponentsTurn; }

private:
    void OnTurnReset();
    void Unsubscribe();

    engine::Event<> _onDeflected;
    bool _discardAfterOpponentsTurn = false;
    std::string _ballHeldFXTemplate;
    std::string _deflectionFXTemplate;
    engine::AudioEvent _deflectSFX;
    engine::AudioEvent _activateSFX;
    engine::AudioEvent _deactivateSFX;
    engine::Ref<engine::GameObject> _deflectParticleSystem;
    engine::Ref<engine::GameObject> _deflectPrimedFXInstance;
    bool _spent = false;
    engine::Ref<PawnHandler> _subscribedPawn;
};

} // namespace virel
