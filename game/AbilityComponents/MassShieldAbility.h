#pragma once
// The shield that also hands a smaller shield to every neighbouring team-mate
// while its barrier is up.
#include "game/AbilityComponents/ShieldAbility.h"

namespace virel {

class MassShieldAbility : public ShieldAbility {
public:
    bool GiveShieldToAdjacentPawns() const override { return true; }
};

} // namespace virel
