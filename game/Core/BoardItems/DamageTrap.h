#pragma once
// A trap tile: an opposing pawn whose move ends on it loses 1 hit point and the
// trap goes. Player pawns never trigger it.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Event.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"

namespace virel {

class PawnHandler;

class DamageTrap : public ActivatableTileBase {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(TilePos mapPos) override;
    void OnDestroy() override;

    void OnPawnMoved(PawnHandler* pawn, bool usedAbility);
    void Activate(PawnHandler* pawn);
    // The effect instance ends itself; the trap never removes it.
    void DamageVFX(WorldPos position);

private:
    void Unsubscribe();

    std::string _onDamageEffectTemplate;
    engine::AudioEvent SFX_DamageTile;
    engine::ListenerId _pawnMovedListener = 0;
};

} // namespace virel
