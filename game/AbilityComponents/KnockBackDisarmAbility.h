#pragma once
// Passive throw ability: every pawn the ball hits is shoved one tile along the
// ball's travel and loses the ball it holds.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/IBallHitDamgeFX.h"
#include "game/Core/Abilities/IBallShotSecondaryEffect.h"
#include "game/Core/Abilities/IBallThrowFX.h"
#include "game/Core/Abilities/PassiveAbilityComponent.h"
#include "game/Core/BoardItems/TilePos.h"

namespace engine {
class GameObject;
}

namespace virel {

struct ThrowAimData;

class KnockBackDisarmAbility : public PassiveAbilityComponent,
                               public IBallShotSecondaryEffect,
                               public IBallThrowFX,
                               public IBallHitDamgeFX {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    void ApplyBallShotSecondaryEffect(PawnHandler* thrower, PawnHandler* hitPawn, glm::vec3 velocity,
                                      bool isFirstHit) override;
    bool TryGetBallTrailInstance(engine::GameObject*& instance) override;
    bool TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    bool TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    bool TryGetBallHitVFXPool(bool isFirstHit, Pool<engine::ParticleSystem>*& pool) override;
    bool TryGetHitDamageAudioEvent(bool isFirstHit, engine::AudioEvent& audioEvent) override;

    // Where a pawn on startPos is shoved by a ball moving with velocity (x and z count).
    // False, with destination = startPos, when no neighbour of the current board qualifies.
    // The three directions are filled in either case.
    static bool CalculatePushDestination(TilePos startPos, glm::vec3 velocity, TilePos& destination,
                                         TilePos& primaryPushDirection, TilePos& secondaryPushDirection,
                                         TilePos& thirdPushDirection,
                                         const std::vector<TilePos>& tilesToIgnore = {});

    // The shove tween handed to the board's ability move.
    engine::Routine PushBackRoutine(TilePos targetTile, PawnHandler* pawn);

    float PushMovementSpeed() const { return _pushMovementSpeed; }
    float HandVFXLingerSeconds() const { return _handVFX_lingerSeconds; }
    const std::vector<TilePos>& ActivelyPushedTiles() const { return _activelyPushedTiles; }
    glm::vec3 CachedHandOffset() const { return _cachedHandOffset; }
    engine::GameObject* ChargeVFXInstance() const { return _chargeVFX_Instance.get(); }
    engine::GameObject* TargetPushVFXInstance() const { return _targetPushVFX_Instance.get(); }

private:
    void OnAimingChanged(bool aiming);
    void OnAimDirectionChanged(const ThrowAimData& aim);
    void DropBallBesidePawn(PawnHandler* hitPawn, TilePos primary, TilePos secondary, TilePos third);
    void Unsubscribe();

    float _pushMovementSpeed = 20.0f;
    std::string _chargeVFX_Template;
    std::string _targetPushVFX_Template;
    std::string _impactVFX_Template;
    std::string _ballTrailVFX_Template;
    glm::vec3 _handVFX_relativeOffset{0.0f, 0.5f, -0.5f};
    float _handVFX_lingerSeconds = 0.5f;
    engine::AudioEvent _hitSFX;
    engine::AudioEvent _throwSFX;
    engine::AudioEvent _criticalThrowSFX;
    engine::AudioEvent _hitDamageSFX;
    engine::AudioEvent _aimStartSFX;
    engine::AudioEvent _aimStopSFX;

    engine::Ref<engine::GameObject> _chargeVFX_Instance;
    engine::Ref<engine::GameObject> _targetPushVFX_Instance;
    engine::Ref<engine::GameObject> _impactVFX_Instance;
    engine::Ref<engine::GameObject> _ballTrailVFX_Instance;
    glm::vec3 _cachedHandOffset{0.0f};
    std::vector<TilePos> _activelyPushedTiles;
    engine::Ref<PawnHandler> _subscribedPawn;
};

} // namespace virel
