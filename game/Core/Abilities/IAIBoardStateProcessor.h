#pragma once
// The simulated result of the ability used on a target, for the computer player's look-ahead.
// The state passed in is kept by the planner: write only into copies of its lists.
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class IAIBoardStateProcessor {
public:
    virtual ~IAIBoardStateProcessor() = default;
    virtual AIBoardState ProcessAIBoardState(const AIBoardState& boardState, TilePos target,
                                             int actionTakerIndex) = 0;
};

} // namespace virel
