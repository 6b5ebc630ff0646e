#pragma once
// The kinds of action the computer player simulates, as flags.
namespace virel {

enum class AIActionTypes : int {
    None = 0,
    Move = 1,
    Throw = 2,
    Melee = 4,
    TargetTileAbility = 8,
    PrimedThrowAbility = 16,
    ActivateAbility = 32,
    ChargeBall = 64,
};

} // namespace virel
