#include "game/LevelScripts/PawnHUDSwitch.h"

namespace virel {

void PawnHUDSwitch::SetActiveForAllPawnHUDs(bool active) {
    _allActive = active;
    OnSetActiveForAllPawnHUDs(active);
}

} // namespace virel
