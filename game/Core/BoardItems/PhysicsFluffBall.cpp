#include "game/Core/BoardItems/PhysicsFluffBall.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PhysicsFluffBall);

void PhysicsFluffBall::SetDynamicBall(DynamicBallHandler* ball) { _dynamicBallInstance = ball; }

void PhysicsFluffBall::Awake() { SetCollidersEnabled(_trackingDynamicBall); }

DynamicBallHandler* PhysicsFluffBall::Ball() {
    if (!_dynamicBallInstance && kestrel::Service<BoardManager>::IsValid()) {
        _dynamicBallInstance = kestrel::Service<BoardManager>::Instance()->DynamicBallInstance();
    }
    return _dynamicBallInstance.get();
}

void PhysicsFluffBall::SetTracking(bool track) {
    _trackingDynamicBall = track;
    if (track) {
        FollowBall();
    }
    // Resting where the last flight ended, it must not sit in the way of queries and predictions.
    SetCollidersEnabled(track);
}

void PhysicsFluffBall::Update() {
    if (_trackingDynamicBall) {
        FollowBall();
    }
}

void PhysicsFluffBall::FollowBall() {
    if (DynamicBallHandler* ball = Ball()) {
        transform()->SetPosition(ball->transform()->position());
    }
}

void PhysicsFluffBall::SetCollidersEnabled(bool enabled) {
    for (engine::Collider* collider : gameObject()->GetComponentsInChildren<engine::Collider>(true)) {
        collider->SetEnabled(enabled);
    }
}

} // namespace virel
