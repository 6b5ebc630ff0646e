/*
 * Finds the pawn that a collider object belongs to when it awakes, keeping a parent that was
 * assigned earlier.
 */
#include "game/Core/BoardItems/PawnCollider.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PawnCollider);

void PawnCollider::Awake() {
    if (!parent) {
        parent = gameObject()->GetComponentInParent<PawnHandler>(true);
    }
}

} // namespace virel
