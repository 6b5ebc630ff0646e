/*
 * Walks the tree of action sequences with an explicit stack instead of recursion, which is what
 * lets Advance stop and resume. Each level expands one action kind at a time and hands its outputs
 * down to a child level; outputs of the last level go to Keep, which merges equal states through a
 * hash table over _distinct. Once the walk ends, the stack is released and only the results
 * remain.
 */
#include "game/Controllers/GoalAI/EndStateEnumeration.h"

#include <string>
#include <utility>

#include "game/Controllers/GoalAI/AIActionBase.h"
#include "game/Controllers/GoalAI/AIHelpers.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

namespace {

// Spreads a state hash over the slots (the low bits alone would follow its last fold).
std::size_t StateHashSlot(std::uint32_t hash) {
    // Takes the upper half of the 64-bit product, where all bits of the hash have had an effect.
    // In a table of 256 slots, hashes 1 and 2 land in slots 185 and 114.
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> 32);
}

} // namespace

EndStateEnumeration::EndStateEnumeration(const std::vector<const AIActionBase*>& kinds,
                                         const AIBoardState& currentState, int index, int depth, bool preferAbility,
                                         int maxEndStates)
    : _kinds(kinds), _index(index), _preferAbility(preferAbility), _maxEndStates(maxEndStates),
      _startPawns(currentState.PawnStates()) {
    // These must be filled before any call to Keep, including the one just below for depth 0,
    // since the state hash is computed with them.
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
    // Sized once for the whole walk: Advance holds references to a level and its child, and
    // growing the vector would invalidate them.
    _stack.resize(static_cast<std::size_t>(depth) + 1);
    _stack[0].state = currentState;
    _stack[0].levelsLeft = depth;
    _height = 1;
}

long EndStateEnumeration::FindKept(std::uint32_t hash) const {
    if (_kept.empty()) {
        return -1;
    }
    const std::size_t mask = _kept.size() - 1;
    // The probe ends at a free slot, which exists because the table is at most half full. The mask
    // wraps the index and relies on the size being a power of two.
    for (std::size_t slot = StateHashSlot(hash) & mask;; slot = (slot + 1) & mask) {
        const auto& [kept, place] = _kept[slot];
        if (place == 0) {
            return -1;
        }
        if (kept == hash) {
            return static_cast<long>(place) - 1;
        }
    }
}

void EndStateEnumeration::RememberKept(std::uint32_t hash, std::size_t place) {
    // Grows before inserting: 256 slots take 128 entries, and the 129th doubles them to 512. The
    // count restarts at 0 because each re-inserted entry is counted again.
    if ((_keptCount + 1) * 2 > _kept.size()) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> old = std::move(_kept);
        _kept.assign(old.empty() ? 256 : old.size() * 2, {0u, 0u});
        _keptCount = 0;
        for (const auto& [kept, oldPlace] : old) {
            if (oldPlace != 0) {
                RememberKept(kept, oldPlace - 1);
            }
        }
    }
    const std::size_t mask = _kept.size() - 1;
    std::size_t slot = StateHashSlot(hash) & mask;
    while (_kept[slot].second != 0) {
        slot = (slot + 1) & mask;
    }
    _kept[slot] = {hash, static_cast<std::uint32_t>(place + 1)};
    ++_keptCount;
}

// Of two equal states one survives, in the place of the first, so enumeration order holds. If two
// different states share a hash, the later one is logged and dropped.
void EndStateEnumeration::Keep(const AIBoardState& state) {
    const std::uint32_t hash = state.GetHashCode(_startPawns, _startPawnHashes);
    const long found = FindKept(hash);
    if (found < 0) {
        RememberKept(hash, _distinct.size());
        _distinct.push_back(state);
        return;
    }
    AIBoardState& stored = _distinct[static_cast<std::size_t>(found)];
    if (!stored.Equals(state)) {
        VirelLog::Error("Hashcode (" + std::to_string(hash) + ") collision detected on different states");
        return;
    }
    // Ability use outranks distance: the shorter walk decides only when both states used an
    // ability or neither did.
    if (_preferAbility) {
        const bool newUsed = AIHelpers::HasUsedAbility(state);
        if (newUsed != AIHelpers::HasUsedAbility(stored)) {
            if (newUsed) {
                stored = state;
            }
            return;
        }
    }
    const auto& pawns = state.PawnStates();
    const auto& storedPawns = stored.PawnStates();
    if (pawns[static_cast<std::size_t>(_index)].DistanceTravelled <
        storedPawns[static_cast<std::size_t>(_index)].DistanceTravelled) {
        stored = state;
    }
}

bool EndStateEnumeration::Advance(int expansions) {
    while (!_done && _height > 0) {
        Level& top = _stack[_height - 1];
        if (!top.expanded) {
            if (top.kind >= _kinds.size()) {
                // Its state goes now: a list still held here would make the next edit copy it.
                top.state = AIBoardState{};
                --_height;
                continue;
            }
            // Tested before anything changes, so a spent budget resumes at this same kind. Only
            // expansions cost budget; handing out buffered outputs and leaving levels are free.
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
        // States are kept only at full depth. Shorter sequences get there because action kinds can
        // pass a state on unchanged.
        if (top.levelsLeft == 1) {
            // Checked before counting, so a walk with exactly _maxEndStates end states is not
            // marked as cut. The count includes duplicates that Keep merges.
            if (_enumerated >= _maxEndStates) {
                _cut = true;
                break;
            }
            ++_enumerated;
            Keep(next);
            continue;
        }
        Level& child = _stack[_height++];
        // Moving is fine because next has already been advanced past this output, so it is not
        // read again.
        child.state = std::move(next);
        child.levelsLeft = top.levelsLeft - 1;
        child.kind = 0;
        child.next = 0;
        child.expanded = false;
        child.outputs.clear();
    }
    _stack.clear();
    _height = 0;
    _done = true;
    if (_cut) {
        VirelLog::Warn("GoalOrientedAIController: planning stopped after " + std::to_string(_enumerated) +
                       " end states");
    }
    return true;
}

} // namespace virel
