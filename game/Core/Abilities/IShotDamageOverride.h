#pragma once
// Replaces the damage a thrower's ball hit does (base 1 without it).

namespace virel {

class IShotDamageOverride {
public:
    virtual ~IShotDamageOverride() = default;
    virtual int GetShotDamage(int baseDamage, bool isFirstHit) = 0;
};

} // namespace virel
