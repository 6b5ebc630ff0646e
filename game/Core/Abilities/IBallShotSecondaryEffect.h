#pragma once
// An extra effect of the thrower's hit (splash, knock-back), after the damage.
#include <glm/glm.hpp>

namespace virel {

class PawnHandler;

class IBallShotSecondaryEffect {
public:
    virtual ~IBallShotSecondaryEffect() = default;
    virtual void ApplyBallShotSecondaryEffect(PawnHandler* thrower, PawnHandler* hitPawn, glm::vec3 velocity,
                                              bool isFirstHit) = 0;
};

} // namespace virel
