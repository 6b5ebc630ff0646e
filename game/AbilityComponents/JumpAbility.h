#pragma once
// Reaches distant tiles in one move: the tiles within the jump range, crossing
// pawns and blocked tiles but never walls, and a move lands there directly.
#include <vector>

#include "game/Core/Abilities/IMovementAugmentation.h"
#include "game/Core/Abilities/ITeleport.h"
#include "game/Core/Abilities/PassiveAbilityComponent.h"

namespace virel {

class JumpAbility : public PassiveAbilityComponent, public IMovementAugmentation, public ITeleport {
public:
    void Serialize(engine::Archive& archive) override;
    const std::vector<TilePos>& GetMovementTiles(PawnHandler* pawn) override;

    int JumpRange() const { return _jumpRange; }

private:
    int _jumpRange = 8;
    // A copy: the board's fill buffer changes with its next query.
    std::vector<TilePos> _movementTiles;
};

} // namespace virel
