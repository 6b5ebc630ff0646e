#include "game/Core/Managers/PoolManager.h"

#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PoolManager);

void PoolManager::Serialize(engine::Archive& archive) {
    _damagePlayerTeamVfx.Serialize(archive, "DamagePlayerTeamVfx");
    _damageAITeamVfx.Serialize(archive, "DamageAITeamVfx");
    _passPlayerTeamVfx.Serialize(archive, "PassPlayerTeamVfx");
    _passAITeamVfx.Serialize(archive, "PassAITeamVfx");
    _nonDamagePawnBounceVfx.Serialize(archive, "NonDamagePawnBounceVfx");
    _deflectVfx.Serialize(archive, "DeflectVfx");
    _hitGroundVfx.Serialize(archive, "HitGroundVfx");
    _hitGroundVfxGentle.Serialize(archive, "HitGroundVfxGentle");
    _hitInvisibleWallVfx.Serialize(archive, "HitInvisibleWallVfx");
    _pawnKnockedOutVfx.Serialize(archive, "PawnKnockedOutVfx");
    _knockBackImpactVfx.Serialize(archive, "KnockBackImpactVfx");
}

void PoolManager::Start() {
    _damagePlayerTeamVfx.Init();
    _damageAITeamVfx.Init();
    _passPlayerTeamVfx.Init();
    _passAITeamVfx.Init();
    _nonDamagePawnBounceVfx.Init();
    _deflectVfx.Init();
    _hitGroundVfx.Init();
    _hitGroundVfxGentle.Init();
    _hitInvisibleWallVfx.Init();
    _pawnKnockedOutVfx.Init();
    _knockBackImpactVfx.Init();
}

} // namespace virel
