#include "game/MetaGame/MatchResults.h"

#include <algorithm>

namespace virel {

bool MatchResults::WasAnyProgressMade() const {
    if (VirelProgression.InitialXP != VirelProgression.CurrentXP) {
        return true;
    }
    if (AbilityProgression.PreviousMastery != AbilityProgression.CurrentMastery) {
        return true;
    }
    return std::any_of(AllyProgression.begin(), AllyProgression.end(),
                       [](const CharacterProgressionResult& ally) { return ally.InitialXP != ally.CurrentXP; });
}

} // namespace virel
