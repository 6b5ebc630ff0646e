#pragma once
// Raises the pawn's maximum hit points and heals it to the new maximum; kept through undo.
#include "game/Core/Abilities/BaseBuffComponent.h"

namespace virel {

class BonusHPBuff : public BaseBuffComponent {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    BuffsTypes GetBuffType() const override { return HPBuff; }
    int BonusHP() const { return _bonusHP; }

private:
    int _bonusHP = 1;
};

} // namespace virel
