#pragma once
// Marks the pawn as the one its opponents plan against: while a side has a
// marked pawn, the computer player's simulated board keeps only the marked
// pawns of that side.
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/IPriorityTarget.h"

namespace virel {

class PriorityTargetAbility : public BaseAbilityComponent, public IPriorityTarget {};

} // namespace virel
