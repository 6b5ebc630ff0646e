#pragma once
// The thrower's own hit particles and hit sound, in place of the hit pawn's team's standard pool.
#include "engine/audio/AudioEvent.h"

namespace engine {
class ParticleSystem;
}

namespace virel {

template <typename T>
class Pool;

class IBallHitDamgeFX {
public:
    virtual ~IBallHitDamgeFX() = default;
    virtual bool TryGetBallHitVFXPool(bool isFirstHit, Pool<engine::ParticleSystem>*& pool) = 0;
    virtual bool TryGetHitDamageAudioEvent(bool isFirstHit, engine::AudioEvent& audioEvent) = 0;
};

} // namespace virel
