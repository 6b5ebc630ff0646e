/*
 * Bursts once when a collider whose object carries a PhysicsFluffBall enters the trigger. Start
 * collects the particle systems and mesh renderers, so it must run before Explode has anything to
 * remove or play. Explode then works through both lists and schedules the object's destruction.
 */
#include "game/Core/BoardItems/ExplodingFluffObject.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/Core/BoardItems/PhysicsFluffBall.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ExplodingFluffObject);

void ExplodingFluffObject::Serialize(engine::Archive& archive) {
    archive.Field("_lifetimeAfterTrigger", _lifetimeAfterTrigger);
    archive.Field("MyEvent", MyEvent);
}

void ExplodingFluffObject::Start() {
    _particleSystems.clear();
    _renderObjects.clear();
    for (engine::ParticleSystem* system : gameObject()->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        _particleSystems.emplace_back(system);
    }
    for (engine::MeshRenderer* renderer : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        _renderObjects.emplace_back(renderer);
    }
}

void ExplodingFluffObject::OnTriggerEnter(engine::Collider* other) {
    if (other != nullptr && other->gameObject()->GetComponent<PhysicsFluffBall>() != nullptr) {
        Explode();
    }
}

void ExplodingFluffObject::Explode() {
    // The object outlives the burst by _lifetimeAfterTrigger, and the ball may enter again
    // meanwhile; the flag keeps the sound and particles from repeating.
    if (_exploded) {
        return;
    }
    _exploded = true;
    MyEvent.Post(gameObject());
    for (const engine::Ref<engine::MeshRenderer>& renderer : _renderObjects) {
        if (!renderer) {
            continue;
        }
        // A mesh on the object itself goes alone, so the particles can still play out.
        if (renderer->gameObject() == gameObject()) {
            engine::Object::Destroy(renderer.get());
        } else {
            engine::Object::Destroy(renderer->gameObject());
        }
    }
    for (const engine::Ref<engine::ParticleSystem>& system : _particleSystems) {
        if (system) {
            system->Play();
        }
    }
    // The delay leaves the particles time to play before their object goes.
    engine::Object::Destroy(gameObject(), _lifetimeAfterTrigger);
}

} // namespace virel
