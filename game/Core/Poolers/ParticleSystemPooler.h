#pragma once
// Sends a particle effect back to its pool by itself once all its particles
// have stopped. Deactivation (being queued) stops the checks until the next spawn.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "game/Core/Poolers/BasePooler.h"

namespace virel {

class ParticleSystemPooler : public BasePooler<engine::ParticleSystem> {
public:
    // The effect on this object and every effect beneath it (inactive ones too).
    void CacheParticleSystems();

    engine::ParticleSystem* RootParticleSystem() const { return _rootParticleSystem.get(); }
    const std::vector<engine::Ref<engine::ParticleSystem>>& AllParticleSystems() const { return _allParticleSystems; }

    void Awake() override;
    void Update() override;

private:
    bool AllStopped() const;

    engine::Ref<engine::ParticleSystem> _rootParticleSystem;
    std::vector<engine::Ref<engine::ParticleSystem>> _allParticleSystems;
};

} // namespace virel
