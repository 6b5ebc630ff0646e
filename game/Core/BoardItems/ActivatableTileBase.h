#pragma once
// A tile that acts when something happens on it (healing, traps, presents,
// pick-ups). The board keeps at most one per tile.
#include "game/Core/BoardItems/MapItemBase.h"

namespace virel {

class ActivatableTileBase : public MapItemBase {
public:
    // Overrides call this base form first.
    virtual void Init(TilePos mapPos) { SetMapPos(mapPos); }

protected:
    // Off the board at once, as a spent tile goes; without a board only its object goes.
    void LeaveBoard();
};

} // namespace virel
