#include "game/LevelScripts/PawnHUDSwitch.h"

#include "engine/core/Engine.h"
#include "game/UI/Match/PawnHUDManager.h"

namespace virel {

void PawnHUDSwitch::SetActiveForAllPawnHUDs(bool active) {
    _allActive = active;
    // The pawn HUDs' manager lives on the match HUD, which is no service: it is looked up when asked.
    if (PawnHUDManager* huds = engine::FindObjectOfType<PawnHUDManager>()) {
        huds->SetActiveForAllPawnHUDs(active);
    }
    OnSetActiveForAllPawnHUDs(active);
}

} // namespace virel
