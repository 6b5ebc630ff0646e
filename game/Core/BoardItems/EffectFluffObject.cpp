/*
 * Posts a sound and starts particle systems when a collider whose object carries a
 * PhysicsFluffBall enters the trigger. Awake collects the systems once, and PlayEffect works from
 * that list. No state marks the effect as spent, so each entry plays it again.
 */
#include "game/Core/BoardItems/EffectFluffObject.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/Core/BoardItems/PhysicsFluffBall.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(EffectFluffObject);

void EffectFluffObject::Serialize(engine::Archive& archive) {
    archive.Field("particleSystems", _particleSystemPaths);
    archive.Field("FluffEffectSFX", FluffEffectSFX);
}

void EffectFluffObject::Awake() {
    particleSystems.clear();
    // Without configured paths, the systems are searched for among the children.
    if (_particleSystemPaths.empty()) {
        for (engine::ParticleSystem* system : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
            particleSystems.emplace_back(system);
        }
        return;
    }
    for (const std::string& path : _particleSystemPaths) {
        engine::Transform* child = transform()->Find(path);
        engine::ParticleSystem* system = child != nullptr ? child->gameObject()->GetComponent<engine::ParticleSystem>() : nullptr;
        // A path that leads to no particle system is logged and left out; the remaining paths are
        // still used.
        if (system == nullptr) {
            VirelLog::Error("EffectFluffObject on '" + gameObject()->name() + "': no particle system at '" + path + "'");
            continue;
        }
        particleSystems.emplace_back(system);
    }
}

void EffectFluffObject::OnTriggerEnter(engine::Collider* other) {
    if (other != nullptr && other->gameObject()->GetComponent<PhysicsFluffBall>() != nullptr) {
        PlayEffect();
    }
}

void EffectFluffObject::PlayEffect() {
    FluffEffectSFX.Post(gameObject());
    for (const engine::Ref<engine::ParticleSystem>& system : particleSystems) {
        // Guards against a reference that no longer holds a system.
        if (system) {
            system->Play();
        }
    }
}

} // namespace virel
