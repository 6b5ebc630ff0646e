/*
 * Asks the board for the tiles within the jump range and hands them out through a list that is
 * refilled on every query.
 */
#include "game/AbilityComponents/JumpAbility.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Core/Managers/BoardManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(JumpAbility);

void JumpAbility::Serialize(engine::Archive& archive) {
    PassiveAbilityComponent::Serialize(archive);
    archive.Field("_jumpRange", _jumpRange);
}

// The returned list is overwritten by the next call, for whichever pawn. It is empty for a null
// pawn or without a board.
const std::vector<TilePos>& JumpAbility::GetMovementTiles(PawnHandler* pawn) {
    _movementTiles.clear();
    if (pawn == nullptr || !kestrel::Service<BoardManager>::IsValid()) {
        return _movementTiles;
    }
    const std::vector<TilePos>& tiles =
        kestrel::Service<BoardManager>::Instance()->GetStandardMovementTilesForPawn(pawn, _jumpRange, true);
    _movementTiles.assign(tiles.begin(), tiles.end());
    return _movementTiles;
}

} // namespace virel
