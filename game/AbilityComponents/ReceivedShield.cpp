/*
 * Finds the shield's animator and particle effect on first use, starting from serialized child
 * paths, and keeps them in refs for later calls.
 */
#include "game/AbilityComponents/ReceivedShield.h"

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ReceivedShield);

namespace {

template <typename T>
T* FindBelow(engine::Component& self, const std::string& path) {
    // This object is the fallback only when the path is empty or matches no child. A child that
    // exists but has no T below it is not followed by a second, wider search.
    engine::Transform* found = path.empty() ? nullptr : self.transform()->Find(path);
    engine::GameObject* owner = found != nullptr ? found->gameObject() : self.gameObject();
    return owner->GetComponentInChildren<T>(true);
}

} // namespace

void ReceivedShield::Serialize(engine::Archive& archive) {
    archive.Field("animator", _animatorPath);
    archive.Field("particles", _particlesPath);
}

engine::Animator* ReceivedShield::animator() {
    // A failed search is not remembered, so it is repeated on the next call.
    if (!_animator) {
        _animator = FindBelow<engine::Animator>(*this, _animatorPath);
    }
    return _animator.get();
}

engine::ParticleSystem* ReceivedShield::particles() {
    if (!_particles) {
        _particles = FindBelow<engine::ParticleSystem>(*this, _particlesPath);
    }
    return _particles.get();
}

} // namespace virel
