#pragma once
// The tag a pawn state behaviour carries: which kind of state it sits on.
namespace virel {

enum class AnimatorStateTypes : int { Melee = 0, Dash = 1, Idle = 2 };

} // namespace virel
