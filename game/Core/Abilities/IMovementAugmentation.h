#pragma once
// Adds tiles a pawn may move to beyond its walking range (the jump ability).
#include <vector>

#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class PawnHandler;

class IMovementAugmentation {
public:
    virtual ~IMovementAugmentation() = default;
    virtual const std::vector<TilePos>& GetMovementTiles(PawnHandler* pawn) = 0;
};

} // namespace virel
