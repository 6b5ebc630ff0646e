#pragma once
// A trap tile that stops an opposing pawn's walk on it: the walk ends on the
// trap's tile and springs it there.
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"

namespace virel {

class PawnHandler;

class SlowTrap : public ActivatableTileBase {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(TilePos mapPos) override;
    void OnDestroy() override;

    // For a Team2 pawn, the first live trap on the tile; false for any other pawn or no trap.
    static bool TryGetTrap(const PawnHandler* pawn, TilePos mapPos, SlowTrap*& trap);
    // Sound on the pawn, the slow effect at its position, the trap off the board at once.
    void Activate(PawnHandler* pawn);
    // The path walk's form: springs the trap it found (nothing without one).
    static void Activate(SlowTrap* trap, PawnHandler* pawn);

    static const std::vector<SlowTrap*>& ActiveTraps() { return ActiveTrapList(); }

private:
    static std::vector<SlowTrap*>& ActiveTrapList();

    std::string _onSlowEffectTemplate;
    engine::AudioEvent _SFX_SlowTile;
};

} // namespace virel
