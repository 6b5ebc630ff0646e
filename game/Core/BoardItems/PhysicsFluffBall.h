#pragma once
// The ball's stand-in among the scenery: a trigger body that follows the board's
// ball during a real flight, so grass, bushes and props can react to it without
// touching the ball's own physics. Its colliders are off while it does not follow.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace virel {

class DynamicBallHandler;

class PhysicsFluffBall : public engine::Component {
public:
    void Awake() override;
    void Update() override;

    // The ball to follow; without one the board's ball is fetched on first use.
    void SetDynamicBall(DynamicBallHandler* ball);
    void SetTracking(bool track);
    bool TrackingDynamicBall() const { return _trackingDynamicBall; }

private:
    DynamicBallHandler* Ball();
    void FollowBall();
    void SetCollidersEnabled(bool enabled);

    engine::Ref<DynamicBallHandler> _dynamicBallInstance;
    bool _trackingDynamicBall = false;
};

} // namespace virel
