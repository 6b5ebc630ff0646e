#pragma once
// Scenery that bursts the first time the flying ball passes through it: its
// meshes go, its particles play, and the object ends itself a moment later.
#include <vector>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace virel {

class ExplodingFluffObject : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;

    void Explode();
    bool Exploded() const { return _exploded; }

    engine::AudioEvent MyEvent;

private:
    std::vector<engine::Ref<engine::ParticleSystem>> _particleSystems;
    std::vector<engine::Ref<engine::MeshRenderer>> _renderObjects;
    float _lifetimeAfterTrigger = 1.0f;
    bool _exploded = false;
};

} // namespace virel
