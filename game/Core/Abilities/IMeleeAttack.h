#pragma once
// A melee attack: whether it can be made on the target and for how much, and the moment it lands.

namespace virel {

class PawnHandler;

class IMeleeAttack {
public:
    virtual ~IMeleeAttack() = default;
    // False ends the melee with nothing spent.
    virtual bool TryDoMeleeAttack(PawnHandler* target, int& potentialDamage) = 0;
    virtual void OnAttackHit(PawnHandler* target) = 0;
};

} // namespace virel
