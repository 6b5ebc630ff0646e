#pragma once
// A tile that heals the whole player team once, when a player pawn stands on it
// while a team-mate is hurt; opponents never trigger it.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Event.h"
#include "game/Core/BoardItems/ActivatableTileBase.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class PawnHandler;

class HealingTile : public ActivatableTileBase {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(TilePos mapPos) override;
    void OnDestroy() override;

    // The end of a move: a player pawn on the tile with a hurt team-mate heals the team.
    void CheckToActivate(PawnHandler* pawn, bool teleported);
    void OnTeamTurnStarted(Team team, bool discretely, bool loadingSaveGame);
    // Heals every player pawn and leaves the board.
    void Activate();

    int HealPoints() const { return _healPoints; }
    bool HealToMax() const { return _healToMax; }

private:
    static bool AnyPlayerPawnHurt();
    void Unsubscribe();

    int _healPoints = 1;
    bool _healToMax = false;
    std::string _onHealEffectTemplate;
    engine::AudioEvent SFX_Healing;

    engine::ListenerId _pawnMovedListener = 0;
    engine::ListenerId _turnStartedListener = 0;
    bool _used = false;
};

} // namespace virel
