#pragma once
// Scenery that puffs (sound and particles) every time the flying ball passes through it.
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

namespace virel {

class EffectFluffObject : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;

    void PlayEffect();
    const std::vector<engine::Ref<engine::ParticleSystem>>& ParticleSystems() const { return particleSystems; }

    engine::AudioEvent FluffEffectSFX;

private:
    // Child paths of the systems; none named means every system below the object.
    std::vector<std::string> _particleSystemPaths;
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
};

} // namespace virel
