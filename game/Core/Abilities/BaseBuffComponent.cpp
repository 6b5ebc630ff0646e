/*
 * Stores the pawn a buff acts on; Init only sets it, and derived classes supply the type.
 */
#include "game/Core/Abilities/BaseBuffComponent.h"

#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

PawnHandler* BaseBuffComponent::Pawn() const { return _pawn.get(); }

void BaseBuffComponent::SetPawn(PawnHandler* pawn) { _pawn = pawn; }

void BaseBuffComponent::Init(PawnHandler* pawnHandler) { SetPawn(pawnHandler); }

} // namespace virel
