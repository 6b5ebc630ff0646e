#include "engine/core/GameObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/PoseChanges.h"
#include "engine/core/Scene.h"

namespace engine {

GameObject::GameObject(std::string name) : _name(std::move(name)), _transform(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Scene* scene) {
    return Engine::Current().CreateObject(std::move(name), scene);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("Layer out of range 0..31 on " + _name);
        return;
    }
    _layer = layer;
    PoseChanges::Note();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &_transform; t != nullptr; t = t->parent()) {
        if (!t->gameObject()->_activeSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    const bool wasActive = activeInHierarchy();
    _activeSelf = active;
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) {
        Engine::Current().OnObjectActivityChanged(this, nowActive);
    }
}

Component* GameObject::AddComponent(std::string_view typeName) {
    std::unique_ptr<Component> component = ComponentRegistry::Create(typeName);
    if (!component) {
        Debug::LogError("Unknown component type '" + std::string(typeName) + "' on " + _name);
        return nullptr;
    }
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    component->_gameObject = this;
    component->_transform = &_transform;
    Component* raw = component.get();
    _components.push_back(std::move(component));
    Engine::Current().RegisterComponent(raw);
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    const std::size_t slash = nameOrPath.find('/');
    const std::string_view head = nameOrPath.substr(0, slash);
    GameObject* found = nullptr;
    Engine::Current().ForEachObject([&](GameObject* object) {
        if (found != nullptr || object->IsDestroyPending() || !object->activeInHierarchy()) {
            return;
        }
        if (object->_name != head) {
            return;
        }
        if (slash == std::string_view::npos) {
            found = object;
            return;
        }
        Transform* child = object->transform()->Find(nameOrPath.substr(slash + 1));
        if (child != nullptr && child->gameObject()->activeInHierarchy()) {
            found = child->gameObject();
        }
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    Engine::Current().ForEachObject([&](GameObject* object) {
        if (found == nullptr && !object->IsDestroyPending() && object->activeInHierarchy() && object->_tag == tag) {
            found = object;
        }
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> found;
    Engine::Current().ForEachObject([&](GameObject* object) {
        if (!object->IsDestroyPending() && object->activeInHierarchy() && object->_tag == tag) {
            found.push_back(object);
        }
    });
    return found;
}

} // namespace engine
