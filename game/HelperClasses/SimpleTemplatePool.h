#pragma once
// A per-type pool of inactive copies of one object template, for visuals shown
// and hidden often. Copies are taken from and returned to the end of the list.
// The pool never destroys copies: a copy destroyed with its scene takes itself
// out with RemoveFromPool from its own destruction step, because the list
// outlives scenes.
#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Templates.h"
#include "kestrel/core/TypeName.h"

namespace virel {

template <typename T>
class SimpleTemplatePool {
public:
    // Sets the template; when fewer than `count` copies are pooled, adds `count` new ones.
    static void Init(T* copyTemplate, int count) {
        _template = engine::Ref<T>(copyTemplate);
        if (static_cast<int>(Pool().size()) < count) {
            AddInstancesToPool(count);
        }
    }

    // The last pooled copy, activated and taken out of the list; one is made first when the list is empty.
    static T* GetInstance() {
        DropDestroyed();
        if (Pool().empty()) {
            AddInstancesToPool(1);
        }
        if (Pool().empty()) {
            return nullptr;
        }
        T* copy = Pool().back().get();
        copy->gameObject()->SetActive(true);
        Pool().pop_back();
        return copy;
    }

    static void ReturnInstance(T* copy) {
        if (!engine::IsAlive(copy)) {
            return;
        }
        Pool().push_back(engine::Ref<T>(copy));
        copy->gameObject()->SetActive(false);
    }

    // Takes the copy out of the list if it is there; the copy itself is not touched.
    static void RemoveFromPool(T* copy) {
        auto& pool = Pool();
        const auto it = std::find_if(pool.begin(), pool.end(),
                                     [copy](const engine::Ref<T>& entry) { return entry.RawUnchecked() == copy; });
        if (it != pool.end()) {
            pool.erase(it);
        }
    }

    // Makes `count` new copies of the template and returns each to the pool.
    static void AddInstancesToPool(int count) {
        if (!_template) {
            engine::Debug::LogError("SimpleTemplatePool<" + kestrel::TypeName<T>() + ">: no template; call Init first");
            return;
        }
        Pool().reserve(Pool().size() + static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i) {
            engine::GameObject* object = engine::Templates::Instantiate(_template->gameObject());
            T* copy = object != nullptr ? object->GetComponent<T>() : nullptr;
            if (copy == nullptr) {
                engine::Debug::LogError("SimpleTemplatePool<" + kestrel::TypeName<T>() + ">: the copy has no component");
                continue;
            }
            ReturnInstance(copy);
        }
    }

    static int Count() { return static_cast<int>(Pool().size()); }
    static T* Template() { return _template.get(); }

private:
    static std::vector<engine::Ref<T>>& Pool() {
        static std::vector<engine::Ref<T>> pool = [] {
            std::vector<engine::Ref<T>> list;
            list.reserve(20);
            return list;
        }();
        return pool;
    }
    // A copy destroyed without leaving the pool must not be handed out.
    static void DropDestroyed() {
        std::erase_if(Pool(), [](const engine::Ref<T>& entry) { return !entry; });
    }

    static inline engine::Ref<T> _template;
};

} // namespace virel
