#pragma once
// Sits on a pawn's collider object and leads from a hit collider to its pawn.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace virel {

class PawnHandler;

class PawnCollider : public engine::Component {
public:
    // Unless set in code first, the nearest pawn at or above the collider object.
    void Awake() override;

    engine::Ref<PawnHandler> parent;
};

} // namespace virel
