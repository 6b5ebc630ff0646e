#pragma once
// A routine every turn start runs for the pawn; the turn start waits for it (at most 3 s).
#include "engine/core/Routine.h"
#include "game/Core/Definitions_Enums/Team.h"

namespace virel {

class ITurnStartFX {
public:
    virtual ~ITurnStartFX() = default;
    virtual engine::Routine TurnStartFxRoutine(Team team) = 0;
};

} // namespace virel
