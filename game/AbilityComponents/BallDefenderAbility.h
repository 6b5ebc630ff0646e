#pragma once
// Deflects one ball or melee hit during the opposing turn, armed only when the
// pawn ended its own turn holding a ball.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/Core/Abilities/IDeflectBallHit.h"
#include "game/Core/Abilities/IDeflectMeleeHit.h"
#include "game/Core/Abilities/PassiveAbilityComponent.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace engine {
class GameObject;
class ParticleSystem;
} // namespace engine

namespace virel {

class MatchManager;

class BallDefenderAbility : public PassiveAbilityComponent, public IDeflectBallHit, public IDeflectMeleeHit {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    // One event and one pair of operations answer both deflect hooks.
    engine::Event<>& OnDeflected() override { return _onDeflected; }
    bool CanDeflect() override;
    bool TryDeflect() override;

    bool DeflectActive() const { return _deflectActive; }
    int DeflectionsThisTurn() const { return _deflectionsThisTurn; }
    engine::GameObject* ReadyEffect() const { return _deflectPrimedFXInstance.get(); }

private:
    void OnTurnEnded(Team team);
    void OnTurnStarted(Team team);
    void OnResetForNewTurn();
    void RefreshReadyEffect();
    void Unsubscribe();

    engine::Event<> _onDeflected;
    bool _limitDeflections = true;
    int _maxDeflectionsPerTurn = 1;
    std::string _ballHeldFXTemplate;
    std::string _deflectionFXTemplate;
    engine::AudioEvent _deflectSFX;
    engine::AudioEvent _activateSFX;
    engine::AudioEvent _deactivateSFX;

    int _deflectionsThisTurn = 0;
    engine::Ref<engine::GameObject> _deflectBurst;
    engine::Ref<engine::ParticleSystem> _deflectParticleSystem;
    engine::Ref<engine::GameObject> _deflectPrimedFXInstance;
    bool _deflectActive = false;

    engine::Ref<PawnHandler> _subscribedPawn;
    engine::Ref<MatchManager> _subscribedMatch;
};

} // namespace virel
