#pragma once
// Holds the board's movement-in-progress count for as long as a routine needs
// it. A routine stopped part-way (its ability destroyed while the board lives
// on) gives the count back when its frame goes, so the board does not stay
// "moving" for good; a board that is itself going away is left alone.
#include "engine/core/Ref.h"

namespace virel {

class BoardManager;
class PawnHandler;

class MovementOnBoardHold {
public:
    MovementOnBoardHold() = default;
    ~MovementOnBoardHold() { Release(); }
    MovementOnBoardHold(const MovementOnBoardHold&) = delete;
    MovementOnBoardHold& operator=(const MovementOnBoardHold&) = delete;

    // One count on the current board (nothing without a board, or when already held).
    void Hold(PawnHandler* characterTakingAction);
    // Gives the count back once; nothing when not held or the board is being destroyed.
    void Release();
    bool IsHeld() const { return _held; }

private:
    engine::Ref<BoardManager> _board;
    bool _held = false;
};

} // namespace virel
