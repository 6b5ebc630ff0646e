#pragma once
// A tile's occupancy.
#include <string>

namespace virel {

enum class BoardMovableState : int {
    Movable = 0,         // free for pawns (may still hold resting balls and acting tiles)
    StaticBlocked = 1,   // a blocked tile of the layout or an obstacle placed in play
    DynamicBlocked = 2,  // a pawn stands on it
    KoedVirel = 3,       // the knocked-out heroine's marker lies on it
};

inline std::string ToString(BoardMovableState state) {
    switch (state) {
        case BoardMovableState::Movable:
            return "Movable";
        case BoardMovableState::StaticBlocked:
            return "StaticBlocked";
        case BoardMovableState::DynamicBlocked:
            return "DynamicBlocked";
        case BoardMovableState::KoedVirel:
            return "KoedVirel";
    }
    return std::to_string(static_cast<int>(state));
}

} // namespace virel
