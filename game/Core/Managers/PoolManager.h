#pragma once
// The match's shared effect pools: ball hits, passes, bounces, deflections,
// knock-outs and knock-back impacts. Any pool may be left without a template.
#include "engine/render/ParticleSystem.h"
#include "game/Core/Poolers/Pool.h"
#include "kestrel/core/Service.h"

namespace virel {

class PoolManager : public kestrel::Service<PoolManager> {
public:
    using EffectPool = Pool<engine::ParticleSystem>;

    EffectPool& DamagePlayerTeamVfx() { return _damagePlayerTeamVfx; }
    EffectPool& DamageAITeamVfx() { return _damageAITeamVfx; }
    EffectPool& PassPlayerTeamVfx() { return _passPlayerTeamVfx; }
    EffectPool& PassAITeamVfx() { return _passAITeamVfx; }
    EffectPool& NonDamagePawnBounceVfx() { return _nonDamagePawnBounceVfx; }
    EffectPool& DeflectVfx() { return _deflectVfx; }
    EffectPool& HitGroundVfx() { return _hitGroundVfx; }
    EffectPool& HitGroundVfxGentle() { return _hitGroundVfxGentle; }
    EffectPool& HitInvisibleWallVfx() { return _hitInvisibleWallVfx; }
    EffectPool& PawnKnockedOutVfx() { return _pawnKnockedOutVfx; }
    EffectPool& KnockBackImpactVfx() { return _knockBackImpactVfx; }

    void Serialize(engine::Archive& archive) override;
    void Start() override;

private:
    EffectPool _damagePlayerTeamVfx;
    EffectPool _damageAITeamVfx;
    EffectPool _passPlayerTeamVfx;
    EffectPool _passAITeamVfx;
    EffectPool _nonDamagePawnBounceVfx;
    EffectPool _deflectVfx;
    EffectPool _hitGroundVfx;
    EffectPool _hitGroundVfxGentle;
    EffectPool _hitInvisibleWallVfx;
    EffectPool _pawnKnockedOutVfx;
    EffectPool _knockBackImpactVfx;
};

} // namespace virel
