#pragma once
// Toggleable throw charge: when the charged throw's ball hits its first pawn,
// lightning strikes every other pawn holding a ball, whichever its team. The
// cost is paid only when someone was struck.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/IBallHitDamgeFX.h"
#include "game/Core/Abilities/IBallThrowFX.h"
#include "game/Core/Abilities/IHitAppliedCallback.h"
#include "game/Core/Abilities/IPreThrowHandler.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/Poolers/Pool.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace virel {

class BoardManager;
class TetherVFX;

class BallLightningAbility : public ToggleableAbilityComponent,
                             public IHitAppliedCallback,
                             public IPreThrowHandler,
                             public IAIBoardStateProcessor,
                             public IBallThrowFX,
                             public IBallHitDamgeFX {
public:
    static constexpr const char* NO_BALL_HINT = "abil_hint_no_ball";

    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    // More points than the cost (the throw needs one of its own) and the ball in hand.
    bool CanToggleOn() override;
    std::optional<std::string> GetHintString() override;

    void OnHitApplied(bool isFirstHit, PawnHandler* target) override;
    void OnPreThrow() override;
    AIBoardState ProcessAIBoardState(const AIBoardState& boardState, TilePos target, int actionTakerIndex) override;
    bool TryGetBallTrailInstance(engine::GameObject*& instance) override;
    bool TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    bool TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    bool TryGetBallHitVFXPool(bool isFirstHit, Pool<engine::ParticleSystem>*& pool) override;
    bool TryGetHitDamageAudioEvent(bool isFirstHit, engine::AudioEvent& audioEvent) override;

    int Damage() const { return damage; }
    bool IsActivated() const { return _isActivated; }
    const std::string& BallChargedVFX() const { return _ballChargedVFX; }
    // The tether made for the ball holder, none when there is none (or it is gone).
    TetherVFX* TetherFor(const PawnHandler* holder) const;
    int TetherCount() const { return static_cast<int>(_ballTetherDictionary.size()); }

protected:
    void OnToggleChanged() override;

private:
    void UpdateTethers();
    void OnPawnSelected(PawnHandler* pawn);
    void OnBallThrowComplete(PawnHandler* thrower);
    void Unsubscribe();
    bool HasTetherFor(const engine::Transform* holder) const;

    int damage = 1;
    std::string _tetherFXTemplate;
    engine::AudioEvent _lightningSFX;
    engine::AudioEvent _throwSFX;
    engine::AudioEvent _criticalThrowSFX;
    engine::AudioEvent _ballImpactSFX;
    std::string _ballChargedVFX;
    std::string _ballTrailVFX;
    engine::Ref<engine::GameObject> _ballTrailVFX_instance;
    Pool<engine::ParticleSystem> _lightningImpactVFXPool;
    std::vector<engine::Transform*> _otherBalls;
    // Ball-holder object of a pawn -> the tether made for it.
    std::vector<std::pair<engine::Ref<engine::GameObject>, engine::Ref<TetherVFX>>> _ballTetherDictionary;
    bool _isActivated = false;
    engine::Ref<BoardManager> _subscribedBoard;
};

} // namespace virel
