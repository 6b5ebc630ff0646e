#pragma once
// A tile-target ability as the computer player uses it: candidate tiles on a
// simulated board, and the routine that carries the ability out on one.
#include <vector>

#include "engine/core/Routine.h"
#include "game/Controllers/GoalAI/AIBoardState.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class ITargetTileProvider {
public:
    virtual ~ITargetTileProvider() = default;
    virtual std::vector<TilePos> GetTargets(const AIBoardState& state, int actingPawnIndex) = 0;
    virtual engine::Routine ExecuteWithTarget(TilePos target) = 0;
};

} // namespace virel
