#pragma once
// How level scripts turn every pawn's HUD on or off: the match HUD's
// PawnHUDManager (when one is active) applies the value to each pawn HUD, and
// OnSetActiveForAllPawnHUDs tells anything else that shows per-pawn
// interface; AllPawnHUDsActive is the last value asked for.
#include "engine/core/Event.h"

namespace virel {

class PawnHUDSwitch {
public:
    static void SetActiveForAllPawnHUDs(bool active);
    static bool AllPawnHUDsActive() { return _allActive; }

    static inline engine::Event<bool> OnSetActiveForAllPawnHUDs;

private:
    static inline bool _allActive = true;
};

} // namespace virel
