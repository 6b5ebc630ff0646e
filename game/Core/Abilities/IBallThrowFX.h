#pragma once
// The thrower's own ball trail and throw sounds, replacing the standard ones.
#include "engine/audio/AudioEvent.h"

namespace engine {
class GameObject;
}

namespace virel {

class IBallThrowFX {
public:
    virtual ~IBallThrowFX() = default;
    virtual bool TryGetBallTrailInstance(engine::GameObject*& instance) = 0;
    virtual bool TryGetThrowAudioEvent(engine::AudioEvent& audioEvent) = 0;
    virtual bool TryGetCriticalThrowAudioEvent(engine::AudioEvent& audioEvent) = 0;
};

} // namespace virel
