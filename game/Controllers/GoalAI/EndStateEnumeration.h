#pragma once
// The walk over every sequence of actions a pawn could take with its action
// points, depth first in the kinds' order, keeping the distinct end states. It
// can stop after a number of expansions and resume where it stopped, so that a
// deep planning is spread over several frames with the same result.
#include <cstddef>
#include <cstdint>
#include <utility>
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
    // The place in _distinct of the state kept with this hash, or -1.
    long FindKept(std::uint32_t hash) const;
    void RememberKept(std::uint32_t hash, std::size_t place);

    std::vector<const AIActionBase*> _kinds;
    int _index = 0;
    bool _preferAbility = false;
    int _maxEndStates = 0;
    // Levels [0, _height) are walked; those above keep their output buffers for the next descent.
    std::vector<Level> _stack;
    std::size_t _height = 0;
    std::vector<AIBoardState> _distinct;
    // Open addressing over the kept hashes: a slot holds a hash and its place in _distinct plus
    // one (0 marks a free slot); the size is a power of two, never more than half full.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> _kept;
    std::size_t _keptCount = 0;
    // The start's pawns and their hashes, which most end states repeat.
    AIBoardState::PawnList _startPawns;
    std::vector<std::uint32_t> _startPawnHashes;
    int _enumerated = 0;
    bool _cut = false;
    bool _done = false;
};

} // namespace virel
