#pragma once
// One throw's aim: who throws, in which direction (radians from the board's +x
// towards +y, so the ball leaves along (cos, 0, sin)), how hard (0..1), whether
// it is critical, and the pawn struck the moment the ball leaves the hand.
// Copied whole wherever it goes; equality decides whether a prediction can be
// reused and whether a real throw may replay it.
#include <cstddef>
#include <functional>

#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class PawnHandler;

struct ThrowAimData {
    // Not owned; a pawn outlives the aims made for it.
    PawnHandler* Thrower = nullptr;
    // The thrower's tile when the aim was made.
    TilePos Tile{0, 0};
    float Angle = 0.0f;
    float Power = 0.0f;
    bool IsCritical = false;
    PawnHandler* ImmediatelyHitPawn = nullptr;

    ThrowAimData() = default;
    // Copies the tile from the thrower; never critical.
    ThrowAimData(PawnHandler* thrower, float angle, float power, PawnHandler* immediatelyHitPawn);

    // Pawns by identity, floats by exact value.
    friend bool operator==(const ThrowAimData& a, const ThrowAimData& b) {
        return a.Thrower == b.Thrower && a.Tile == b.Tile && a.Angle == b.Angle && a.Power == b.Power &&
               a.IsCritical == b.IsCritical && a.ImmediatelyHitPawn == b.ImmediatelyHitPawn;
    }
    // Leaves the tile out, as equal aims from one pawn share its tile anyway.
    std::size_t GetHashCode() const;
};

} // namespace virel

template <>
struct std::hash<virel::ThrowAimData> {
    std::size_t operator()(const virel::ThrowAimData& aim) const { return aim.GetHashCode(); }
};
