#include "game/HelperClasses/ParticleSystemDeactivator.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ParticleSystemDeactivator);

void ParticleSystemDeactivator::Start() {
    _allParticleSystems.clear();
    for (engine::ParticleSystem* system : gameObject()->GetComponentsInChildren<engine::ParticleSystem>()) {
        _allParticleSystems.emplace_back(system);
    }
}

void ParticleSystemDeactivator::Update() {
    for (const auto& system : _allParticleSystems) {
        // A destroyed system has stopped for good.
        if (system && !system->isStopped()) {
            return;
        }
    }
    gameObject()->SetActive(false);
}

} // namespace virel
