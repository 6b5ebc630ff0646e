#pragma once
// A tile that announces when a player pawn ends a move on it; it stays on the board.
#include "engine/core/Event.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"

namespace virel {

class PawnHandler;

class AbilityPickupTile : public ActivatableTileBase {
public:
    void Init(TilePos mapPos) override;
    void OnDestroy() override;

    void OnPawnMoved(PawnHandler* pawn, bool teleported);
    void Activate() { OnActivated(); }

    engine::Event<> OnActivated;

private:
    void Unsubscribe();

    engine::ListenerId _pawnMovedListener = 0;
};

} // namespace virel
