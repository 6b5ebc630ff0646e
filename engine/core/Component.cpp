#include "engine/core/Component.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

Component::~Component() = default;

std::string Component::name() const { return _gameObject != nullptr ? _gameObject->name() : std::string(); }

const std::string& Component::tag() const { return _gameObject->tag(); }

bool Component::CompareTag(const std::string& tag) const { return _gameObject->CompareTag(tag); }

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    if (_gameObject == nullptr || !_awoken || !_gameObject->activeInHierarchy() || !Engine::HasCurrent()) {
        return;
    }
    if (enabled) {
        Engine::Current().EnableComponent(this);
    } else {
        Engine::Current().DisableComponent(this);
    }
}

bool Component::isActiveAndEnabled() const {
    return _enabled && _gameObject != nullptr && _gameObject->activeInHierarchy();
}

Coroutine Component::StartCoroutine(Routine routine, bool pauseWhileInactive) {
    return Engine::Current().StartCoroutine(this, std::move(routine), pauseWhileInactive);
}

void Component::StopCoroutine(const Coroutine& coroutine) {
    if (coroutine.state() && coroutine.state()->owner == this) {
        Engine::Current().StopCoroutine(coroutine.state());
    }
}

void Component::StopAllCoroutines() { Engine::Current().StopCoroutinesOf(this, true); }

std::string Component::TypeName() const { return ComponentRegistry::NameOf(*this); }

} // namespace engine
