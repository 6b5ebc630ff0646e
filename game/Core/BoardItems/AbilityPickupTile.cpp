#include "game/Core/BoardItems/AbilityPickupTile.h"

#include "engine/core/ComponentRegistry.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AbilityPickupTile);

void AbilityPickupTile::Init(TilePos mapPos) {
    ActivatableTileBase::Init(mapPos);
    Unsubscribe();
    if (kestrel::Service<BoardManager>::IsValid()) {
        _pawnMovedListener = kestrel::Service<BoardManager>::Instance()->OnPawnMoved.Add(
            this, [this](PawnHandler* pawn, bool teleported) { OnPawnMoved(pawn, teleported); });
    }
}

void AbilityPickupTile::OnDestroy() { Unsubscribe(); }

void AbilityPickupTile::Unsubscribe() {
    if (_pawnMovedListener != 0 && kestrel::Service<BoardManager>::IsValid()) {
        kestrel::Service<BoardManager>::Instance()->OnPawnMoved.Remove(_pawnMovedListener);
    }
    _pawnMovedListener = 0;
}

void AbilityPickupTile::OnPawnMoved(PawnHandler* pawn, bool /*teleported*/) {
    if (pawn != nullptr && pawn->PawnTeam == Team::Team1 && pawn->MapPos() == MapPos()) {
        Activate();
    }
}

} // namespace virel
