#pragma once
// The pawn animation driver on a skin, as the pawn's routines wait on it: each
// routine ends when the animation reaches the moment the board acts on (the
// ball leaves the hand, the hit lands, the ball changes hands), and at once
// when the skin has no animation controller.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Routine.h"
#include "game/Core/Throwing/ThrowAimData.h"

namespace engine {
class GameObject;
}

namespace virel {

class IBlockingPawnAnimations {
public:
    virtual ~IBlockingPawnAnimations() = default;
    virtual engine::Routine ThrowBallAnimation(ThrowAimData aim) = 0;
    virtual engine::Routine PickUpBallAnimation() = 0;
    // Calls onTakeBall when the ball changes hands (at once without a controller).
    virtual engine::Routine StealBallAnimation(glm::vec2 direction, std::function<void()> onTakeBall) = 0;
    // Calls onHit at the moment of impact (at once without a controller).
    virtual engine::Routine MeleeAttackAnimation(std::function<void()> onHit) = 0;
    virtual engine::Routine UnderhandThrow() = 0;
    virtual engine::Routine PlantSeed(engine::GameObject* seedVFX, std::string plantingVFXTemplate) = 0;
};

} // namespace virel
