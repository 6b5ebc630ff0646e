/*
 * Declares one component that serves several throw interfaces, so code that handles a throw can
 * ask about damage, effects or sounds through each interface separately. Settings are read by
 * Serialize, and the trail instance is derived from its template in Init. The hooks read the
 * fields at the time of the call.
 */
#pragma once
// Passive exploding throw: the first pawn a throw hits takes more damage and
// its team-mates around it are splashed.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "game/Core/Abilities/IBallHitDamgeFX.h"
#include "game/Core/Abilities/IBallShotSecondaryEffect.h"
#include "game/Core/Abilities/IBallThrowFX.h"
#include "game/Core/Abilities/IShotDamageOverride.h"
#include "game/Core/Abilities/PassiveAbilityComponent.h"
#include "game/Core/Poolers/Pool.h"

namespace engine {
class GameObject;
}

namespace virel {

class AOEDamageThrowAbility : public PassiveAbilityComponent,
                              public IBallShotSecondaryEffect,
                              public IShotDamageOverride,
                              public IBallThrowFX,
                              public IBallHitDamgeFX {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;

    void ApplyBallShotSecondaryEffect(PawnHandler* thrower, PawnHandler* hitPawn, glm::vec3 velocity,
                                      bool isFirstHit) override;
    int GetShotDamage(int baseDamage, bool isFirstHit) override;
    // The TryGet methods hand their value out through the reference; the result says whether this
    // ability supplies one for the case asked.
    bool TryGetBallTrailInstance(engine::GameObject*& instance) override;
    bool TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    bool TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    bool TryGetBallHitVFXPool(bool isFirstHit, Pool<engine::ParticleSystem>*& pool) override;
    bool TryGetHitDamageAudioEvent(bool isFirstHit, engine::AudioEvent& audioEvent) override;

    int ImpactDamage() const { return _impactDamage; }
    int AOEDamage() const { return _aoeDamage; }
    bool IncludeDiagonalTiles() const { return _includeDiagonalTiles; }
    // Takes effect with the next first hit, since the flag is read when the splash is worked out.
    void SetIncludeDiagonalTiles(bool value) { _includeDiagonalTiles = value; }

private:
    // With these defaults the pawn hit first takes 2 and each splashed neighbour 1.
    int _impactDamage = 2;
    int _aoeDamage = 1;
    bool _includeDiagonalTiles = true;
    std::string _ballTrailVFX_Template;
    Pool<engine::ParticleSystem> _explosionVFXPool;
    engine::AudioEvent _hitSFX;
    engine::AudioEvent _perTargetSFX;
    engine::AudioEvent _ballThrowSFX;
    engine::AudioEvent _ballCriticalThrowSFX;
    // Set by Init and tested there, so a repeated Init does not add a second trail.
    engine::Ref<engine::GameObject> _ballTrailVFX_Instance;
};

} // namespace virel
