#pragma once
// Toggled tile-select ability: the pawn places a present on a free tile near
// it, for a team-mate to open later. At most a few of its presents lie on the
// board at once; opened or undone ones free their slot.
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/IPlayerTileSelect.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class ChristmasGiftAbility : public ToggleableAbilityComponent, public IPlayerTileSelect {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    bool CanToggleOn() override;
    // The tiles of the square around the position that may take a present (refilled each call).
    const std::vector<TilePos>& GetTargets(TilePos fromPosition);
    bool ValidTarget(TilePos tile) const;
    void OnAbilityTilePicked(TilePos target);
    // Places the present; refused without any change when the tile cannot take one.
    engine::Routine ExecuteOnTargetTile(TilePos target);
    void OnPresentRemoved(TilePos tile);

    int Range() const { return _range; }
    int MaxPresents() const { return _maxPresents; }
    const std::vector<TilePos>& ActivePresents() const { return _activePresents; }

protected:
    void OnToggleChanged() override;

private:
    void Unsubscribe();

    int _range = 2;
    int _maxPresents = 4;
    float _animationDuration = 0.0f;
    engine::AudioEvent _placePresent_sfx;
    std::vector<TilePos> _availableTiles;
    std::vector<TilePos> _activePresents;

    engine::ListenerId _presentRemovedListener = 0;
    // The placing holds the board's movement bracket open until it ends.
    bool _placing = false;
};

} // namespace virel
