#include "game/AbilityComponents/FollowBall.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(FollowBall);

void FollowBall::LateUpdate() {
    if (const DynamicBallHandler* ball = _target.get()) {
        transform()->SetPosition(ball->transform()->position());
    }
}

} // namespace virel
