#pragma once
// One simulated action: its kind and the tile it was aimed at ((0, 0) when the
// kind records no target).
#include "game/Controllers/GoalAI/AIActionTypes.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

struct AIPawnAction {
    AIActionTypes ActionType = AIActionTypes::None;
    TilePos ActionTarget{0, 0};

    friend bool operator==(const AIPawnAction&, const AIPawnAction&) = default;
};

} // namespace virel
