#pragma once
// Hides a one-shot effect once its particles have stopped: every frame, when
// every particle system gathered at start has stopped (or none was found), its
// object is deactivated. Systems added after start are not watched.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace virel {

class ParticleSystemDeactivator : public engine::Component {
public:
    void Start() override;
    void Update() override;

    int watchedCount() const { return static_cast<int>(_allParticleSystems.size()); }

private:
    std::vector<engine::Ref<engine::ParticleSystem>> _allParticleSystems;
};

} // namespace virel
