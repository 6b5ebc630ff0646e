#pragma once
// Told when a real flight of the thrower's ball starts and when the throw completes.

namespace virel {

class DynamicBallHandler;

class IBallThrowEventsHandler {
public:
    virtual ~IBallThrowEventsHandler() = default;
    virtual void OnThrowStarted(DynamicBallHandler* ball) = 0;
    virtual void OnThrowCompleted(DynamicBallHandler* ball) = 0;
};

} // namespace virel
