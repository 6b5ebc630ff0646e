#pragma once
// Passive throw bonus: the first hit of a throw does 1 more damage for every
// team-mate standing around the thrower.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "game/Core/Abilities/IBallHitDamgeFX.h"
#include "game/Core/Abilities/IBallThrowFX.h"
#include "game/Core/Abilities/IShotDamageOverride.h"
#include "game/Core/Abilities/PassiveAbilityComponent.h"
#include "game/Core/BoardItems/TilePos.h"

namespace engine {
class GameObject;
}

namespace virel {

class PeoplePersonVFX;

class PeoplePersonAbility : public PassiveAbilityComponent,
                            public IShotDamageOverride,
                            public IBallThrowFX,
                            public IBallHitDamgeFX {
public:
    // North first, clockwise; bit i of the direction mask is offset i.
    static constexpr TilePos kNeighbourOffsets[8] = {{0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    int GetShotDamage(int baseDamage, bool isFirstHit) override;
    bool TryGetBallTrailInstance(engine::GameObject*& instance) override;
    bool TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    bool TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) override;
    bool TryGetBallHitVFXPool(bool isFirstHit, Pool<engine::ParticleSystem>*& pool) override;
    bool TryGetHitDamageAudioEvent(bool isFirstHit, engine::AudioEvent& audioEvent) override;

    // One bit per neighbour of the pawn's tile holding a team-mate (PeoplePersonVFX::Direction bits).
    int AllyDirectionMask() const;
    // Team-mates on the eight neighbours, 0 to 8.
    int AllyCount() const;

    PeoplePersonVFX* AimVFXInstance() const { return _aimVFX_instance.get(); }
    engine::GameObject* BallChargeInstance() const { return _ballCharge_instance.get(); }

private:
    void OnAimingChanged(bool isAiming);
    void Unsubscribe();

    std::string _aimVFX_Template;
    std::string _ballCharge_template;
    std::string _ballTrail_template;
    engine::AudioEvent _throwSFX;
    engine::AudioEvent _criticalThrowSFX;
    engine::AudioEvent _aimStartSFX;
    engine::AudioEvent _aimStopSFX;
    engine::AudioEvent _hitDamageSFX;
    engine::Ref<PeoplePersonVFX> _aimVFX_instance;
    engine::Ref<engine::GameObject> _ballCharge_instance;
    engine::Ref<engine::GameObject> _ballTrail_instance;
    engine::Ref<PawnHandler> _subscribedPawn;
};

} // namespace virel
