#pragma once
// How level scripts turn every pawn's HUD on or off without knowing the HUDs'
// manager: the manager listens to OnSetActiveForAllPawnHUDs (a persistent or
// scoped listener of its own) and applies the value to each pawn HUD; a HUD
// made later reads AllPawnHUDsActive. Without a listener the request is only
// remembered.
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
