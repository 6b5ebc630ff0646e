#pragma once
// A pool of ready, inactive instances of one object template, for effects
// that are spawned often in play and must neither allocate nor load then.
// T is the component of the template that callers use (a particle effect).
// Designer fields, as an object under the owner's field name:
//     "DeflectVfx": {"_template": "vfx/Deflect", "_size": 8}
#include <deque>
#include <memory>
#include <string>
#include <utility>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Templates.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Poolers/BasePooler.h"
#include "kestrel/core/TypeName.h"

namespace virel {

template <typename T>
class Pool {
public:
    static constexpr int kDefaultSize = 8;

    Pool() = default;
    explicit Pool(std::string templateName, int size = kDefaultSize) : _template(std::move(templateName)), _size(size) {}
    // Instances point back at their pool, so it stays where it was made.
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    bool HasTemplate() const { return !_template.empty(); }
    const std::string& TemplateName() const { return _template; }
    void SetTemplate(std::string templateName) { _template = std::move(templateName); }
    int Size() const { return _size; }
    void SetSize(int size) { _size = size; }
    int QueuedCount() const { return static_cast<int>(_pool.size()); }

    // Makes the designer-set number of queued instances; nothing without a template.
    void Init() {
        if (!HasTemplate()) {
            return;
        }
        for (int i = 0; i < _size; ++i) {
            if (T* instance = MakeInstance()) {
                _pool.emplace_back(instance);
            }
        }
    }

    // The oldest queued instance (a new one when none is queued), active and placed.
    // Null with a logged error when the pool has no template.
    T* SpawnFromPool(const glm::vec3& position, const glm::quat& rotation) {
        if (!HasTemplate()) {
            VirelLog::Error("Spawn from a pool of " + kestrel::TypeName<T>() +
                            " that has no template");
            return nullptr;
        }
        T* instance = nullptr;
        while (instance == nullptr) {
            if (_pool.empty()) {
                instance = MakeInstance();
                if (instance == nullptr) {
                    return nullptr;
                }
                break;
            }
            engine::Ref<T> queued = _pool.front();
            _pool.pop_front();
            instance = queued.get();
            if (instance == nullptr) {
                VirelLog::Error("The pool for " + _template +
                                " had a null reference. Check if the particle system is set to OnStop:Destroy");
            }
        }
        engine::GameObject* object = instance->gameObject();
        object->SetActive(true);
        object->transform()->SetPositionAndRotation(position, rotation);
        return instance;
    }

    // Deactivates the instance and queues it; an instance already queued is not queued again.
    void ReleaseToPool(T* instance) {
        // The engine's liveness test: T may have an IsAlive of its own (a particle effect's particles).
        if (!engine::IsAlive(instance)) {
            VirelLog::Error("Release of a destroyed instance to the pool for " + _template);
            return;
        }
        instance->gameObject()->SetActive(false);
        for (const engine::Ref<T>& queued : _pool) {
            if (queued.get() == instance) {
                return;
            }
        }
        _pool.emplace_back(instance);
    }

    // No template, or one carrying a pooler for T.
    bool TemplateIsValid() const {
        if (!HasTemplate()) {
            return true;
        }
        const engine::TemplateAsset* asset = engine::Templates::Find(_template);
        if (asset == nullptr) {
            return false;
        }
        engine::GameObject* probe = engine::Templates::Instantiate(*asset);
        const bool valid = probe != nullptr && probe->GetComponent<BasePooler<T>>() != nullptr;
        if (probe != nullptr) {
            engine::Object::DestroyImmediate(probe);
        }
        return valid;
    }
    std::string ValidationMessage() const {
        return "The template needs a pooler component derived from BasePooler<" +
               kestrel::TypeName<T>() + ">";
    }

    // Reads or writes {"_template": name, "_size": n} under `name` of the owner's fields.
    void Serialize(engine::Archive& archive, const char* name) {
        if (archive.IsWriting()) {
            (*archive.output())[name] = engine::Json{{"_template", _template}, {"_size", _size}};
            return;
        }
        const engine::Json* fields = archive.input();
        if (fields == nullptr || !fields->is_object()) {
            return;
        }
        const auto it = fields->find(name);
        if (it == fields->end() || it->is_null()) {
            return;
        }
        engine::Archive reader = engine::Archive::Reader(*it, archive.context() + "." + name);
        if (!it->is_object()) {
            VirelLog::Error(reader.context() + ": expected {\"_template\": ..., \"_size\": ...}");
            return;
        }
        reader.Field("_template", _template);
        reader.Field("_size", _size);
        if (_size < 0) {
            VirelLog::Error(reader.context() + ": _size must not be negative");
            _size = 0;
        }
    }

    // Expires when the pool is destroyed; poolers hold it to tell.
    std::weak_ptr<const bool> LifeToken() const { return _life; }

private:
    // Instantiated at the scene root, deactivated, told its pool.
    T* MakeInstance() {
        engine::GameObject* object =
            engine::Templates::Instantiate(_template, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (object == nullptr) {
            return nullptr;
        }
        T* instance = object->GetComponent<T>();
        if (instance == nullptr) {
            VirelLog::Error("The template " + _template + " of a pool has no " +
                            kestrel::TypeName<T>());
            engine::Object::Destroy(object);
            return nullptr;
        }
        object->SetActive(false);
        if (BasePooler<T>* pooler = object->GetComponent<BasePooler<T>>()) {
            pooler->Init(this);
        }
        return instance;
    }

    std::string _template;
    int _size = kDefaultSize;
    std::deque<engine::Ref<T>> _pool;
    std::shared_ptr<const bool> _life = std::make_shared<const bool>(true);
};

} // namespace virel
