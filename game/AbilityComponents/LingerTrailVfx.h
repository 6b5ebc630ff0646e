#pragma once
// A trail that stays where the ball stopped: when any ball stops, the trail
// leaves its parent (keeping its place) for the trail's own lifetime, so its
// tail fades out on the spot, then goes back under the parent at its origin.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class GameObject;
class TrailRenderer;
}

namespace virel {

class DynamicBallHandler;

class LingerTrailVfx : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

    bool IsLingering() const { return _lingering; }

private:
    void BallStopped(DynamicBallHandler* ball);
    engine::Routine LingerRoutine();

    engine::Ref<engine::GameObject> _parent;
    engine::Ref<engine::TrailRenderer> _trail;
    engine::ListenerId _listener = 0;
    bool _lingering = false;
};

} // namespace virel
