#pragma once
// One tile of the range fill's working grid.
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

struct MovementCalcData {
    int MovementLeft = -1;           // steps still available on arrival; -1: the fill never arrived
    TilePos PathToHere{-1, -1};      // the tile the fill came from; (-1, -1) for the start
};

} // namespace virel
