#pragma once
// Told after the thrower's hit damage was applied to the target.

namespace virel {

class PawnHandler;

class IHitAppliedCallback {
public:
    virtual ~IHitAppliedCallback() = default;
    virtual void OnHitApplied(bool isFirstHit, PawnHandler* target) = 0;
};

} // namespace virel
