#include "game/Controllers/GoalAI/EndStateEnumeration.h"

#include <string>
#include <utility>

#include "game/Controllers/GoalAI/AIActionBase.h"
#include "game/Controllers/GoalAI/AIHelpers.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

EndStateEnumeration::EndStateEnumeration(const std::vector<const AIActionBase*>& kinds,
                                         const AIBoardState& currentState, int index, int depth, bool preferAbility,
                                         int maxEndStates)
    : _kinds(kinds), _index(index), _preferAbility(preferAbility), _maxEndStates(maxEndStates),
      _startPawns(currentState.PawnStates()) {
    _startPawnHashes.reserve(_startPawns.size());
    for (const AIPawnState& pawn : _startPawns) {
        _startPawnHashes.push_back(pawn.GetHashCode());
    }
    if (depth <= 0) {
        Keep(currentState);
        _enumerated = 1;
        _done = true;
        return;
    }
    _stack.reserve(static_cast<std::size_t>(depth) + 1);
    Level root;
    root.state = currentState;
    root.levelsLeft = depth;
    _stack.push_back(std::move(root));
}

void EndStateEnumeration::Keep(const AIBoardState& state) {
    const std::uint32_t hash = state.GetHashCode(_startPawns, _startPawnHashes);
    auto found = _byHash.find(hash);
    if (found == _byHash.end()) {
        _byHash.emplace(hash, _distinct.size());
        _distinct.push_back(state);
        return;
    }
    AIBoardState& stored = _distinct[found->second];
    if (!stored.Equals(state)) {
        VirelLog::Error("Hashcode (" + std::to_string(hash) + ") collision detected on different states");
        return;
    }
    const bool newUsed = AIHelpers::HasUsedAbility(state);
    const bool storedUsed = AIHelpers::HasUsedAbility(stored);
    if (_preferAbility && newUsed != storedUsed) {
        if (newUsed) {
            stored = state;
        }
        return;
    }
    const auto& pawns = state.PawnStates();
    const auto& storedPawns = stored.PawnStates();
    if (pawns[static_cast<std::size_t>(_index)].DistanceTravelled <
        storedPawns[static_cast<std::size_t>(_index)].DistanceTravelled) {
        stored = state;
    }
}

bool EndStateEnumeration::Advance(int expansions) {
    while (!_done && !_stack.empty()) {
        Level& top = _stack.back();
        if (!top.expanded) {
            if (top.kind >= _kinds.size()) {
                _stack.pop_back();
                continue;
            }
            if (expansions <= 0) {
                return false;
            }
            --expansions;
            top.outputs.clear();
            _kinds[top.kind]->CalculateActionOutputs(top.state, _index).AppendTo(top.outputs);
            top.next = 0;
            top.expanded = true;
        }
        if (top.next >= top.outputs.size()) {
            top.expanded = false;
            top.outputs.clear();
            ++top.kind;
            continue;
        }
        AIBoardState& next = top.outputs[top.next++];
        if (top.levelsLeft == 1) {
            if (_enumerated >= _maxEndStates) {
                _cut = true;
                break;
            }
            ++_enumerated;
            Keep(next);
            continue;
        }
        Level child;
        child.state = std::move(next);
        child.levelsLeft = top.levelsLeft - 1;
        _stack.push_back(std::move(child));  // invalidates `top`
    }
    _stack.clear();
    _done = true;
    if (_cut) {
        VirelLog::Warn("GoalOrientedAIController: planning stopped after " + std::to_string(_enumerated) +
                       " end states");
    }
    return true;
}

} // namespace virel
