#pragma once
// Told, on the target, that a ball hit from the thrower was received.

namespace virel {

class PawnHandler;

class IBallHitReceivedHandler {
public:
    virtual ~IBallHitReceivedHandler() = default;
    virtual void OnBallHitReceived(PawnHandler* thrower) = 0;
};

} // namespace virel
