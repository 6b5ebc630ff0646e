/*
 * Holds one simulated position: the pawns, the resting balls and the actions recorded on the way
 * to it. Both lists sit behind shared pointers, so copies of a state share them until an Edit
 * method gives one copy its own. PopulateFromBoard reads the live managers and passes the result
 * to PopulateFrom, which decides which pawns to keep. Equality and hash read pawns and balls but
 * not the recorded actions, so different action sequences that end in the same position can
 * compare equal.
 */
#include "game/Controllers/GoalAI/AIBoardState.h"

#include <algorithm>
#include <utility>

#include "game/Controllers/GoalAI/StateHash.h"
#include "game/Core/Abilities/ActivatableAbilityComponent.h"
#include "game/Core/Abilities/IChargedBall.h"
#include "game/Core/Abilities/IPriorityTarget.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/TeamManager.h"

namespace virel {

namespace {

// Returned by reference when a state has no list yet, so readers need no null check.
const AIBoardState::PawnList kNoPawns;
const AIBoardState::BallList kNoBalls;

// The list to change: the state's own when nothing else shares it, else a fresh copy.
template <typename List>
List& Unshared(std::shared_ptr<List>& list) {
    // A count above one means another state still reads this list, and writing in place would
    // change that state too. A reference taken from the read accessor before the edit may still
    // show the old list, so take it again afterwards.
    if (!list) {
        list = std::make_shared<List>();
    } else if (list.use_count() > 1) {
        list = std::make_shared<List>(*list);
    }
    return *list;
}

} // namespace

const AIBoardState::PawnList& AIBoardState::PawnStates() const { return _pawnStates ? *_pawnStates : kNoPawns; }

AIBoardState::PawnList& AIBoardState::EditPawnStates() { return Unshared(_pawnStates); }

void AIBoardState::SetPawnStates(PawnList pawns) { _pawnStates = std::make_shared<PawnList>(std::move(pawns)); }

const AIBoardState::BallList& AIBoardState::StaticBallPositions() const {
    return _staticBallPositions ? *_staticBallPositions : kNoBalls;
}

AIBoardState::BallList& AIBoardState::EditStaticBallPositions() { return Unshared(_staticBallPositions); }

void AIBoardState::SetStaticBallPositions(BallList balls) {
    _staticBallPositions = std::make_shared<BallList>(std::move(balls));
}

void AIBoardState::PopulateFrom(const std::vector<AIPawnState>& activePawns, const std::vector<bool>& isPriorityTarget,
                                BallList staticBalls) {
    // The flag list may be shorter than the pawn list; a pawn without a flag counts as ordinary.
    auto isPriority = [&isPriorityTarget](std::size_t i) { return i < isPriorityTarget.size() && isPriorityTarget[i]; };
    // The first pass must finish before any pawn is kept, since a side's priority target may be
    // listed after its ordinary pawns.
    bool sideHasPriorityTarget[2] = {false, false};
    for (std::size_t i = 0; i < activePawns.size(); ++i) {
        const int side = static_cast<int>(activePawns[i].Team);
        if (isPriority(i) && (side == 0 || side == 1)) {
            sideHasPriorityTarget[side] = true;
        }
    }
    PawnList pawns;
    pawns.reserve(activePawns.size());
    for (std::size_t i = 0; i < activePawns.size(); ++i) {
        const int side = static_cast<int>(activePawns[i].Team);
        // A side with a priority target is reduced to its priority targets. With flags false,
        // true, false for pawns of sides 0, 0 and 1, the first is dropped and the other two stay.
        // An index into the kept list therefore need not match one into activePawns.
        if (!isPriority(i) && (side == 0 || side == 1) && sideHasPriorityTarget[side]) {
            continue;
        }
        AIPawnState entry = activePawns[i];
        // Travel is counted from this snapshot, whatever the given entry carried.
        entry.DistanceTravelled = 0;
        pawns.push_back(entry);
    }
    SetPawnStates(std::move(pawns));
    SetStaticBallPositions(std::move(staticBalls));
}

void AIBoardState::PopulateFromBoard() {
    std::vector<AIPawnState> pawns;
    std::vector<bool> isPriorityTarget;
    // With no team manager the state still ends up with a pawn list, an empty one, rather than an
    // unset one.
    if (kestrel::Service<TeamManager>::IsValid()) {
        const TeamManager* teams = kestrel::Service<TeamManager>::Instance();
        pawns.reserve(static_cast<std::size_t>(teams->GetAllActivePawnCount()));
        for (PawnHandler* pawn : teams->GetAllActivePawns()) {
            AIPawnState entry;
            entry.PawnInstance = pawn;
            entry.Team = pawn->PawnTeam;
            entry.HP = pawn->HP();
            entry.AP = pawn->AP();
            entry.HasBall = pawn->IsHoldingBall();
            entry.MapPos = pawn->MapPos();
            ActivatableAbilityComponent* activatable = nullptr;
            entry.AbilityActivated = pawn->TryGetAbilityComponent(activatable) && activatable->IsActivated();
            // Peek: taking the bonus here would use up a one-hit charge before any throw.
            for (IChargedBall* charge : pawn->GetAbilityComponentsOfType<IChargedBall>()) {
                entry.ChargedBallDamage += charge->PeekExtraDamage();
            }
            entry.IsLocked = pawn->IsLocked();
            IPriorityTarget* priority = nullptr;
            // One flag is pushed for each entry, because PopulateFrom matches the two lists by
            // index.
            isPriorityTarget.push_back(pawn->TryGetAbilityComponent(priority));
            pawns.push_back(entry);
        }
    }
    BallList balls;
    if (kestrel::Service<BoardManager>::IsValid()) {
        balls = kestrel::Service<BoardManager>::Instance()->GetTilesWithStaticBalls().ToList();
    }
    PopulateFrom(pawns, isPriorityTarget, std::move(balls));
}

// Slots count from 1, matching ActionCount after it has been raised. For 0, or from 5 up, there is
// no slot, and both setters then return the state with nothing recorded.
AIPawnAction* AIBoardState::ActionSlot(int actionNumber) {
    switch (actionNumber) {
        case 1:
            return &FirstAction;
        case 2:
            return &SecondAction;
        case 3:
            return &ThirdAction;
        case 4:
            return &FourthAction;
        default:
            return nullptr;
    }
}

AIBoardState AIBoardState::SetActionType(AIBoardState state, AIActionTypes type) {
    if (AIPawnAction* slot = state.ActionSlot(state.ActionCount)) {
        slot->ActionType = type;
    }
    return state;
}

AIBoardState AIBoardState::SetActionTarget(AIBoardState state, TilePos target) {
    if (AIPawnAction* slot = state.ActionSlot(state.ActionCount)) {
        slot->ActionTarget = target;
    }
    return state;
}

// Gives a copy, so changing the result leaves the state alone; a number outside 1 to 4 gives a
// default action.
AIPawnAction AIBoardState::GetAction(int actionNumber) const {
    switch (actionNumber) {
        case 1:
            return FirstAction;
        case 2:
            return SecondAction;
        case 3:
            return ThirdAction;
        case 4:
            return FourthAction;
        default:
            return AIPawnAction{};
    }
}

bool AIBoardState::IsDirectionTraversableAndFree(TilePos fromTile, TilePos direction) const {
    // Planning happens in a match; without a board nothing is traversable.
    if (!kestrel::Service<BoardManager>::IsValid()) {
        return false;
    }
    if (!kestrel::Service<BoardManager>::Instance()->IsDirectionTraversable(fromTile, direction)) {
        return false;
    }
    // Occupancy comes from this state's simulated pawns, so a tile that a pawn left earlier in the
    // sequence passes this check.
    int standing = -1;
    return !TryGetPawnAtPosition(fromTile + direction, standing);
}

// The index refers to this state's own list and is -1 when no pawn stands on the tile.
bool AIBoardState::TryGetPawnAtPosition(TilePos position, int& pawnIndex) const {
    const PawnList& pawns = PawnStates();
    for (std::size_t i = 0; i < pawns.size(); ++i) {
        if (pawns[i].MapPos == position) {
            pawnIndex = static_cast<int>(i);
            return true;
        }
    }
    pawnIndex = -1;
    return false;
}

bool AIBoardState::AnyBallAtPosition(TilePos position) const {
    int index = -1;
    return TryGetBallAtPosition(position, index);
}

// If several balls share the tile, the first in list order is reported.
bool AIBoardState::TryGetBallAtPosition(TilePos position, int& ballIndex) const {
    const BallList& balls = StaticBallPositions();
    for (std::size_t i = 0; i < balls.size(); ++i) {
        if (balls[i] == position) {
            ballIndex = static_cast<int>(i);
            return true;
        }
    }
    ballIndex = -1;
    return false;
}

bool AIBoardState::Equals(const AIBoardState& other) const {
    if (!_pawnStates || !other._pawnStates) {
        return !_pawnStates && !other._pawnStates;
    }
    // States sharing one list skip the walk over the pawns. Otherwise entries are compared place
    // by place, so list order matters.
    if (_pawnStates != other._pawnStates) {
        const PawnList& mine = *_pawnStates;
        const PawnList& theirs = *other._pawnStates;
        if (mine.size() != theirs.size()) {
            return false;
        }
        for (std::size_t i = 0; i < mine.size(); ++i) {
            if (!AIPawnState::Equals(mine[i], theirs[i])) {
                return false;
            }
        }
    }
    // The same balls listed in another order make the states unequal.
    return StaticBallPositions() == other.StaticBallPositions();
}

std::uint32_t AIBoardState::GetHashCode() const {
    static const std::vector<std::uint32_t> kNoHashes;
    return GetHashCode(kNoPawns, kNoHashes);
}

// Saves work when most pawns still equal those of a reference state: an unchanged pawn reuses its
// stored hash. Each referenceHashes[i] must be the hash of reference[i], or the result differs
// from the plain GetHashCode.
std::uint32_t AIBoardState::GetHashCode(const PawnList& reference,
                                        const std::vector<std::uint32_t>& referenceHashes) const {
    // A reference pawn without a stored hash cannot be reused: with 5 pawns and 3 hashes, pawns
    // from index 3 on are hashed afresh.
    const std::size_t known = std::min(reference.size(), referenceHashes.size());
    const PawnList& pawns = PawnStates();
    StateHash hash;
    for (std::size_t i = 0; i < pawns.size(); ++i) {
        const bool asReference = i < known && AIPawnState::Equals(pawns[i], reference[i]);
        hash.Add(asReference ? referenceHashes[i] : pawns[i].GetHashCode());
    }
    // Balls are added in list order, in keeping with Equals, which also tells orders apart.
    for (const TilePos& ball : StaticBallPositions()) {
        hash.Add(ball.x);
        hash.Add(ball.y);
    }
    return hash.Value();
}

} // namespace virel
