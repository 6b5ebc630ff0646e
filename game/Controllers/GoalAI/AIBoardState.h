#pragma once
// The simulated board the computer player plans on: every pawn and resting
// ball it needs to know of, and the first four actions that led here.
//
// A state is copied by value and its two lists are shared between the copies.
// A list is never changed in place once another state shares it: the Edit
// accessors hand out a fresh copy the first time a shared list is changed, so
// every earlier state stays valid while successors are made from it:
//     AIBoardState next = state;
//     next.EditPawnStates()[actor].MapPos = target;   // `state` is untouched
// Pawn entries are never added or removed after filling, so an index into
// PawnStates stays valid along a whole action sequence.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "game/Controllers/GoalAI/AIPawnAction.h"
#include "game/Controllers/GoalAI/AIPawnState.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class AIBoardState {
public:
    using PawnList = std::vector<AIPawnState>;
    using BallList = std::vector<TilePos>;

    // Actions applied since the state was filled; only the first four are recorded.
    int ActionCount = 0;
    AIPawnAction FirstAction;
    AIPawnAction SecondAction;
    AIPawnAction ThirdAction;
    AIPawnAction FourthAction;
    // Set by the alter-ego ability's simulation; read by the scorer.
    bool AlterEgoCreated = false;
    // Set by the summoning abilities' simulations; their target lists offer nothing once it is set.
    bool SummonAbilityUsed = false;

    // False on a state that was never filled.
    bool HasPawnStates() const { return _pawnStates != nullptr; }
    // The simulated pawns in filling order; an empty list when there is none.
    const PawnList& PawnStates() const;
    // The pawn list this state may change (copied first when another state shares it).
    PawnList& EditPawnStates();
    void SetPawnStates(PawnList pawns);

    bool HasStaticBallPositions() const { return _staticBallPositions != nullptr; }
    // Tiles of resting balls, one entry per ball.
    const BallList& StaticBallPositions() const;
    BallList& EditStaticBallPositions();
    void SetStaticBallPositions(BallList balls);

    // The filling rules, over the active pawns as read from the live board (the player team's
    // pawns in list order, then the computer team's) with whether each carries a priority-target
    // capability, and the tiles of the resting balls. While a side has a priority target, only its
    // priority targets are kept on that side. The action slots and flags stay as they are.
    void PopulateFrom(const std::vector<AIPawnState>& activePawns, const std::vector<bool>& isPriorityTarget,
                      BallList staticBalls);
    // PopulateFrom over the live match: the team manager's active pawns (hit points, action points,
    // ball, tile, activated ability, summed charged-ball damage, lock) and the board's resting balls.
    void PopulateFromBoard();

    // Writes into the slot numbered ActionCount (1 to 4); any other count writes nothing.
    static AIBoardState SetActionType(AIBoardState state, AIActionTypes type);
    static AIBoardState SetActionTarget(AIBoardState state, TilePos target);
    // Slot 1 to 4; the empty action for any other number.
    AIPawnAction GetAction(int actionNumber) const;

    // The neighbour is traversable on the live board and no simulated pawn (knocked out or not)
    // stands on it; the live board's pawns are not consulted.
    bool IsDirectionTraversableAndFree(TilePos fromTile, TilePos direction) const;
    // The first entry, in list order, on the tile; -1 and false when there is none.
    bool TryGetPawnAtPosition(TilePos position, int& pawnIndex) const;
    bool AnyBallAtPosition(TilePos position) const;
    bool TryGetBallAtPosition(TilePos position, int& ballIndex) const;

    // Pawns and balls index by index; the actions and flags take no part.
    bool Equals(const AIBoardState& other) const;
    std::uint32_t GetHashCode() const;
    // GetHashCode's value, taking a pawn entry's hash from `referenceHashes` (one per entry of
    // `reference`'s pawn list) wherever the entry equals the reference's entry at the same index:
    // states walked from one start share most of their pawns with it.
    std::uint32_t GetHashCode(const PawnList& reference, const std::vector<std::uint32_t>& referenceHashes) const;
    friend bool operator==(const AIBoardState& a, const AIBoardState& b) { return a.Equals(b); }

private:
    AIPawnAction* ActionSlot(int actionNumber);

    std::shared_ptr<PawnList> _pawnStates;
    std::shared_ptr<BallList> _staticBallPositions;
};

} // namespace virel

template <>
struct std::hash<virel::AIBoardState> {
    std::size_t operator()(const virel::AIBoardState& state) const { return state.GetHashCode(); }
};
