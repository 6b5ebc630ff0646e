#pragma once
// One pause request owned by one menu. Acquire asks the game-speed service to
// pause once; Release gives that request back once, and only to the service that
// took it (a match that unloaded meanwhile took its count with it). A second
// Acquire or Release changes nothing, and the request is released when its owner
// is destroyed, so the pause count can neither go negative nor stay raised.
#include "engine/core/Ref.h"

namespace virel {

class GameSpeedManager;

class PauseRequest {
public:
    PauseRequest() = default;
    ~PauseRequest() { Release(); }
    PauseRequest(const PauseRequest&) = delete;
    PauseRequest& operator=(const PauseRequest&) = delete;

    // False (nothing asked) when already held or when no game-speed service exists.
    bool Acquire();
    void Release();
    bool IsHeld() const { return _held; }

private:
    engine::Ref<GameSpeedManager> _manager;
    bool _held = false;
};

} // namespace virel
