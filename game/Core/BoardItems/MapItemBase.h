#pragma once
// Base of everything the board registers on a tile: pawns, resting balls,
// tile objects and the tiles that act.
#include "engine/core/Component.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class MapItemBase : public engine::Component {
public:
    const TilePos& MapPos() const { return _mapPos; }
    void SetMapPos(const TilePos& mapPos) { _mapPos = mapPos; }

private:
    TilePos _mapPos{0, 0};
};

} // namespace virel
