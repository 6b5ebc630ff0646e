#pragma once
// The walk over every sequence of actions a pawn could take with its action
// points, depth first in the kinds' order, keeping the distinct end states. It
// can stop after a number of expansions and resume where it stopped, so that a
// deep planning is spread over several frames with the same result.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/Controllers/GoalAI/AIBoardState.h"

namespace virel {

class AIActionBase;

class EndStateEnumeration {
public:
    EndStateEnumeration(const std::vector<const AIActionBase*>& kinds, const AIBoardState& currentState, int index,
                        int depth, bool preferAbility, int maxEndStates);

    // Expands at most `expansions` states (one action kind's outputs each); true once the walk is over.
    bool Advance(int expansions);
    bool Done() const { return _done; }
    // In enumeration order; equal states keep the preferred one.
    const std::vector<AIBoardState>& Distinct() const { return _distinct; }
    std::vector<AIBoardState> TakeDistinct() { return std::move(_distinct); }
    int Enumerated() const { return _enumerated; }
    // The walk stopped at the bound on end states.
    bool WasCut() const { return _cut; }

private:
    struct Level {
        AIBoardState state;
        int levelsLeft = 0;
        std::size_t kind = 0;
        std::vector<AIBoardState> outputs;
        std::size_t next = 0;
        bool expanded = false;
    };

    void Keep(const AIBoardState& state);

    std::vector<const AIActionBase*> _kinds;
    int _index = 0;
    bool _preferAbility = false;
    int _maxEndStates = 0;
    std::vector<Level> _stack;
    std::vector<AIBoardState> _distinct;
    std::unordered_map<std::uint32_t, std::size_t> _byHash;
    // The start's pawns and their hashes, which most end states repeat.
    AIBoardState::PawnList _startPawns;
    std::vector<std::uint32_t> _startPawnHashes;
    int _enumerated = 0;
    bool _cut = false;
    bool _done = false;
};

} // namespace virel
