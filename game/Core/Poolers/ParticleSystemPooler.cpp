#include "game/Core/Poolers/ParticleSystemPooler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/Core/Poolers/Pool.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ParticleSystemPooler);

void ParticleSystemPooler::CacheParticleSystems() {
    _rootParticleSystem = gameObject()->GetComponent<engine::ParticleSystem>();
    _allParticleSystems.clear();
    for (engine::ParticleSystem* system : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        _allParticleSystems.emplace_back(system);
    }
}

void ParticleSystemPooler::Awake() {
    // There is no asset editor to cache the effects ahead, so the instance does it when made.
    CacheParticleSystems();
}

bool ParticleSystemPooler::AllStopped() const {
    for (const engine::Ref<engine::ParticleSystem>& system : _allParticleSystems) {
        if (system && !system->isStopped()) {
            return false;
        }
    }
    return true;
}

void ParticleSystemPooler::Update() {
    if (!AllStopped()) {
        return;
    }
    Pool<engine::ParticleSystem>* pool = GetPool();
    engine::ParticleSystem* root = _rootParticleSystem.get();
    if (pool != nullptr && root != nullptr) {
        pool->ReleaseToPool(root);
    }
}

} // namespace virel
