#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
// Objects are owned by the engine and belong to one scene.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;

enum HideFlags : unsigned {
    HideNone = 0,
    HideInHierarchy = 1,
    DontSave = 2,
};

class GameObject final : public Object {
public:
    // A new active object at the root of the active scene (or of `scene`).
    static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);

    std::string name() const override { return _name; }
    void SetName(std::string value) { _name = std::move(value); }
    const std::string& tag() const { return _tag; }
    void SetTag(std::string value) { _tag = std::move(value); }
    bool CompareTag(std::string_view tag) const { return _tag == tag; }
    int layer() const { return _layer; }
    void SetLayer(int layer);
    unsigned hideFlags() const { return _hideFlags; }
    void SetHideFlags(unsigned flags) { _hideFlags = flags; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform* transform() { return &_transform; }
    const Transform* transform() const { return &_transform; }
    Scene* scene() const { return _scene; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }
    // Through the factory registered under `typeName`; null with a logged error when unknown.
    Component* AddComponent(std::string_view typeName);

    template <typename T>
    T* GetComponent() const {
        for (const auto& component : _components) {
            if (component->IsDestroyPending() || !component->IsAlive()) {
                continue;
            }
            if (T* match = dynamic_cast<T*>(component.get())) {
                return match;
            }
        }
        return nullptr;
    }
    template <typename T>
    bool TryGetComponent(T*& out) const {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> result;
        for (const auto& component : _components) {
            if (component->IsDestroyPending() || !component->IsAlive()) {
                continue;
            }
            if (T* match = dynamic_cast<T*>(component.get())) {
                result.push_back(match);
            }
        }
        return result;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive, true);
        return found.empty() ? nullptr : found.front();
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive, false);
        return found;
    }
    // This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const Transform* t = &_transform; t != nullptr; t = t->parent()) {
            const GameObject* object = t->gameObject();
            if (!includeInactive && !object->activeInHierarchy()) {
                continue;
            }
            if (T* match = object->GetComponent<T>()) {
                return match;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
    // Hands each live component of the branch to `visit` in the order the searches above list
    // them; inactive objects only when asked. Stops, answering true, once `visit` answers true.
    template <typename Visit>
    bool VisitInChildren(Visit&& visit, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) {
            return false;
        }
        for (const auto& component : _components) {
            if (!component->IsDestroyPending() && component->IsAlive() && visit(component.get())) {
                return true;
            }
        }
        for (const Transform* child : _transform.children()) {
            if (child->gameObject()->VisitInChildren(visit, includeInactive)) {
                return true;
            }
        }
        return false;
    }

    // The first active object with this name in the loaded scenes; a path "a/b" walks children.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    ~GameObject() override;

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    friend class SceneManager;
    explicit GameObject(std::string name);

    void Attach(std::unique_ptr<Component> component);
    template <typename T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive, bool firstOnly) const {
        VisitInChildren(
            [&](Component* component) {
                T* match = dynamic_cast<T*>(component);
                if (match != nullptr) {
                    found.push_back(match);
                }
                return match != nullptr && firstOnly;
            },
            includeInactive);
    }

    std::string _name;
    std::string _tag = "Untagged";
    int _layer = 0;
    unsigned _hideFlags = HideNone;
    bool _activeSelf = true;
    Transform _transform;
    Scene* _scene = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    std::size_t _engineIndex = 0;
};

} // namespace engine
