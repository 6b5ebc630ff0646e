/*
 * Answers from the recorded action slots whether a simulated sequence has used an ability.
 */
#include "game/Controllers/GoalAI/AIHelpers.h"

#include <algorithm>

#include "game/Controllers/GoalAI/AIBoardState.h"

namespace virel {

bool AIHelpers::HasUsedAbility(const AIBoardState& state) {
    // ActionCount can pass the four slots: 6 checks slots 1 to 4, 0 checks none.
    const int recorded = std::min(state.ActionCount, 4);
    for (int number = 1; number <= recorded; ++number) {
        if (IsAbilityAction(state.GetAction(number).ActionType)) {
            return true;
        }
    }
    return false;
}

bool AIHelpers::IsAbilityAction(AIActionTypes kind) {
    return kind != AIActionTypes::Move && kind != AIActionTypes::Throw;
}

} // namespace virel
