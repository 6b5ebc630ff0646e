#pragma once
// One more damage on every hit the pawn's shots deal.
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/Abilities/IShotDamageOverride.h"

namespace virel {

class PlusOneShotDamageBuff : public BaseBuffComponent, public IShotDamageOverride {
public:
    BuffsTypes GetBuffType() const override { return PlusOneShotDamage; }
    void RemoveByUndo() override;
    int GetShotDamage(int baseDamage, bool isFirstHit) override;
};

} // namespace virel
