/*
 * Waits for a Team1 pawn to be on its tile while some Team1 pawn is hurt, then heals the team and
 * leaves the board. Init subscribes to pawn moves and turn starts, and both lead through
 * CheckToActivate to Activate. The _used flag and the dropped listeners keep it to a single use.
 */
#include "game/Core/BoardItems/HealingTile.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(HealingTile);

void HealingTile::Serialize(engine::Archive& archive) {
    archive.Field("_healPoints", _healPoints);
    archive.Field("_healToMax", _healToMax);
    archive.Field("_onHealEffectTemplate", _onHealEffectTemplate);
    archive.Field("SFX_Healing", SFX_Healing);
}

void HealingTile::Init(TilePos mapPos) {
    ActivatableTileBase::Init(mapPos);
    // Drops earlier listeners first, so a repeated Init does not leave the tile subscribed twice.
    Unsubscribe();
    if (kestrel::Service<BoardManager>::IsValid()) {
        _pawnMovedListener = kestrel::Service<BoardManager>::Instance()->OnPawnMoved.Add(
            this, [this](PawnHandler* pawn, bool teleported) { CheckToActivate(pawn, teleported); });
    }
    if (kestrel::Service<MatchManager>::IsValid()) {
        _turnStartedListener = kestrel::Service<MatchManager>::Instance()->OnTeamTurnStarted.Add(
            this, [this](Team team, bool discretely, bool loading) { OnTeamTurnStarted(team, discretely, loading); });
    }
}

void HealingTile::OnDestroy() { Unsubscribe(); }

// A listener id of 0 means not subscribed. Clearing both ids makes repeated calls harmless, as
// when OnDestroy follows Activate.
void HealingTile::Unsubscribe() {
    if (_pawnMovedListener != 0 && kestrel::Service<BoardManager>::IsValid()) {
        kestrel::Service<BoardManager>::Instance()->OnPawnMoved.Remove(_pawnMovedListener);
    }
    if (_turnStartedListener != 0 && kestrel::Service<MatchManager>::IsValid()) {
        kestrel::Service<MatchManager>::Instance()->OnTeamTurnStarted.Remove(_turnStartedListener);
    }
    _pawnMovedListener = 0;
    _turnStartedListener = 0;
}

bool HealingTile::AnyPlayerPawnHurt() {
    if (!kestrel::Service<TeamManager>::IsValid()) {
        return false;
    }
    for (PawnHandler* pawn : kestrel::Service<TeamManager>::Instance()->GetTeamList(Team::Team1)) {
        if (pawn != nullptr && pawn->HP() < pawn->MaxHP()) {
            return true;
        }
    }
    return false;
}

void HealingTile::CheckToActivate(PawnHandler* pawn, bool /*teleported*/) {
    // A pawn standing here while the whole team is at full health does not use up the tile.
    if (_used || pawn == nullptr || pawn->MapPos() != MapPos() || pawn->PawnTeam != Team::Team1) {
        return;
    }
    if (AnyPlayerPawnHurt()) {
        Activate();
    }
}

void HealingTile::OnTeamTurnStarted(Team team, bool /*discretely*/, bool loadingSaveGame) {
    // A turn start that comes from loading a save does not trigger the tile.
    if (team != Team::Team1 || loadingSaveGame || !kestrel::Service<BoardManager>::IsValid()) {
        return;
    }
    // Covers a pawn that stayed on the tile while a team-mate was hurt, since no move would report
    // it. CheckToActivate accepts null for an empty tile.
    CheckToActivate(kestrel::Service<BoardManager>::Instance()->GetPawnOnMapPos(MapPos()), false);
}

void HealingTile::Activate() {
    if (_used) {
        return;
    }
    // Spent at once: the object lives to the end of the frame, and nothing may heal twice meanwhile.
    _used = true;
    // Activate can be reached from one of these listeners, so they may be removed while their
    // event is being raised.
    Unsubscribe();
    if (kestrel::Service<TeamManager>::IsValid()) {
        for (PawnHandler* pawn : kestrel::Service<TeamManager>::Instance()->GetTeamList(Team::Team1)) {
            if (pawn == nullptr) {
                continue;
            }
            SFX_Healing.Post(gameObject());
            if (pawn->HP() >= pawn->MaxHP()) {
                continue;
            }
            // SetHP limits the sum to the maximum: with 2 of 3 hit points and 2 heal points, 4
            // becomes 3.
            pawn->SetHP(_healToMax ? pawn->MaxHP() : pawn->HP() + _healPoints);
            if (!_onHealEffectTemplate.empty()) {
                engine::Templates::Instantiate(_onHealEffectTemplate, pawn->transform()->position(),
                                               glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            }
        }
    }
    LeaveBoard();
}

} // namespace virel
