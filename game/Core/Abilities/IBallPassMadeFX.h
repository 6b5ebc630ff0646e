#pragma once
// The thrower's own catch effect and pass sound.
#include "engine/audio/AudioEvent.h"

namespace virel {

class PawnHandler;

class IBallPassMadeFX {
public:
    virtual ~IBallPassMadeFX() = default;
    virtual void PlayPassMadeVFX(PawnHandler* receiver) = 0;
    virtual bool TryGetPassMadeAudioEvent(engine::AudioEvent& audioEvent, PawnHandler* receiver) = 0;
};

} // namespace virel
