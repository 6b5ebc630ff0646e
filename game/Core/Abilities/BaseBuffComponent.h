#pragma once
// Base of the buffs: temporary effects on one pawn, held by its ability
// composition beside the ability's own components and answering the same hook
// interfaces ahead of them. A pawn holds at most one buff of each class, and
// each class owns one bit of the flag word that snapshots store.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace virel {

class PawnHandler;

class BaseBuffComponent : public engine::Component {
public:
    enum BuffsTypes : int {
        None = 0,
        ChargeBall = 1,
        DefenderBuff = 2,
        TrapCageDebuff = 4,
        PlusOneShotDamage = 8,
        CounterBuff = 16,
        DamageGateBuff = 32,
        MovementSpeedBuff = 64,
        HPBuff = 128,
    };

    PawnHandler* Pawn() const;
    void SetPawn(PawnHandler* pawn);

    virtual void Init(PawnHandler* pawnHandler);
    // A restored snapshot no longer holds this buff.
    virtual void RemoveByUndo() {}
    // The class's one bit.
    virtual BuffsTypes GetBuffType() const = 0;
    // A restored snapshot still holds this buff.
    virtual void RefreshAfterUndo() {}

private:
    engine::Ref<PawnHandler> _pawn;
};

} // namespace virel
