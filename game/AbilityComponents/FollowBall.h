#pragma once
// Keeps its object on a ball, after every update, while it has one.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace virel {

class DynamicBallHandler;

class FollowBall : public engine::Component {
public:
    DynamicBallHandler* Target() const { return _target.get(); }
    void SetTarget(DynamicBallHandler* ball) { _target = ball; }

    void LateUpdate() override;

private:
    engine::Ref<DynamicBallHandler> _target;
};

} // namespace virel
