#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

struct Watched {
    Ref<RectTransform> rect;
    glm::vec2 size{-1.0f};
    std::vector<const RectTransform*> children;
};

struct State {
    std::vector<Ref<RectTransform>> marked;
    std::vector<Watched> watched;
    bool rebuilding = false;
    int rebuilds = 0;
};

State& TheState() {
    static State state;
    return state;
}

template <typename T>
bool HasEnabled(const GameObject* object) {
    for (const auto& component : object->components()) {
        if (dynamic_cast<T*>(component.get()) != nullptr && !component->IsDestroyPending() && component->enabled()) {
            return true;
        }
    }
    return false;
}

template <typename T, typename Fn>
void ForEachEnabled(const GameObject* object, Fn&& fn) {
    for (const auto& component : object->components()) {
        if (T* match = dynamic_cast<T*>(component.get()); match != nullptr && !component->IsDestroyPending() &&
                                                          component->isActiveAndEnabled()) {
            fn(*match);
        }
    }
}

void ActiveChildren(const RectTransform* rect, std::vector<const RectTransform*>& out) {
    out.clear();
    for (const Transform* child : rect->transform()->children()) {
        const GameObject* object = child->gameObject();
        if (object->activeSelf()) {
            if (const RectTransform* childRect = object->GetComponent<RectTransform>()) {
                out.push_back(childRect);
            }
        }
    }
}

void Calculate(RectTransform* rect, bool horizontal) {
    const GameObject* object = rect->gameObject();
    if (!object->activeInHierarchy()) {
        return;
    }
    // Only a group needs its children's sizes; below anything else nothing is laid out.
    if (HasEnabled<ILayoutGroup>(object)) {
        for (Transform* child : rect->transform()->children()) {
            if (RectTransform* childRect = child->gameObject()->GetComponent<RectTransform>()) {
                Calculate(childRect, horizontal);
            }
        }
    }
    ForEachEnabled<ILayoutElement>(object, [&](ILayoutElement& element) {
        if (horizontal) {
            element.CalculateLayoutInputHorizontal();
        } else {
            element.CalculateLayoutInputVertical();
        }
    });
}

void Control(RectTransform* rect, bool horizontal) {
    const GameObject* object = rect->gameObject();
    if (!object->activeInHierarchy() || !HasEnabled<ILayoutController>(object)) {
        return;
    }
    // A rectangle's own size comes before the positions of its children.
    ForEachEnabled<ILayoutSelfController>(object, [&](ILayoutSelfController& controller) {
        horizontal ? controller.SetLayoutHorizontal() : controller.SetLayoutVertical();
    });
    ForEachEnabled<ILayoutController>(object, [&](ILayoutController& controller) {
        if (dynamic_cast<ILayoutSelfController*>(&controller) == nullptr) {
            horizontal ? controller.SetLayoutHorizontal() : controller.SetLayoutVertical();
        }
    });
    for (Transform* child : rect->transform()->children()) {
        if (RectTransform* childRect = child->gameObject()->GetComponent<RectTransform>()) {
            Control(childRect, horizontal);
        }
    }
}

void Rebuild(RectTransform* root) {
    ++TheState().rebuilds;
    Calculate(root, true);
    Control(root, true);
    Calculate(root, false);
    Control(root, false);
}

RectTransform* LayoutRoot(RectTransform* rect) {
    RectTransform* root = rect;
    while (RectTransform* parent = root->parentRect()) {
        if (!HasEnabled<ILayoutGroup>(parent->gameObject())) {
            break;
        }
        root = parent;
    }
    if (root == rect && !HasEnabled<ILayoutController>(rect->gameObject())) {
        return nullptr;
    }
    return root;
}

} // namespace

bool LayoutRebuilder::rebuilding() { return TheState().rebuilding; }

int LayoutRebuilder::rebuildCount() { return TheState().rebuilds; }

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    State& state = TheState();
    if (state.rebuilding || !engine::IsAlive(rect)) {
        return;
    }
    RectTransform* root = LayoutRoot(rect);
    if (root == nullptr) {
        return;
    }
    for (const Ref<RectTransform>& held : state.marked) {
        if (held.get() == root) {
            return;
        }
    }
    state.marked.emplace_back(root);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    State& state = TheState();
    if (state.rebuilding || !engine::IsAlive(rect)) {
        return;
    }
    state.rebuilding = true;
    Rebuild(rect);
    state.rebuilding = false;
}

void LayoutRebuilder::Watch(RectTransform* rect) {
    State& state = TheState();
    for (const Watched& watched : state.watched) {
        if (watched.rect.get() == rect) {
            return;
        }
    }
    state.watched.push_back(Watched{Ref<RectTransform>(rect), glm::vec2(-1.0f), {}});
}

void LayoutRebuilder::Unwatch(RectTransform* rect) {
    std::erase_if(TheState().watched, [&](const Watched& watched) { return !watched.rect || watched.rect.get() == rect; });
}

void LayoutRebuilder::RebuildMarked() {
    State& state = TheState();
    std::erase_if(state.watched, [](const Watched& watched) { return !watched.rect; });
    std::vector<const RectTransform*> children;
    for (Watched& watched : state.watched) {
        RectTransform* rect = watched.rect.get();
        if (!rect->gameObject()->activeInHierarchy()) {
            continue;
        }
        const glm::vec2 size = rect->rect().size();
        ActiveChildren(rect, children);
        if (size != watched.size || children != watched.children) {
            watched.size = size;
            watched.children = children;
            MarkLayoutForRebuild(rect);
        }
    }
    if (state.marked.empty()) {
        return;
    }
    // Roots may be marked again by what the layout changes (a fitter resizing a stretched child): run until quiet, a few rounds at most.
    for (int round = 0; round < 4 && !state.marked.empty(); ++round) {
        std::vector<Ref<RectTransform>> marked;
        marked.swap(state.marked);
        state.rebuilding = true;
        for (const Ref<RectTransform>& held : marked) {
            if (RectTransform* rect = held.get(); rect != nullptr && rect->gameObject()->activeInHierarchy()) {
                Rebuild(rect);
            }
        }
        state.rebuilding = false;
        // What the layout itself did is not a change to watch for.
        for (Watched& watched : state.watched) {
            if (RectTransform* rect = watched.rect.get()) {
                watched.size = rect->rect().size();
                ActiveChildren(rect, watched.children);
            }
        }
    }
    state.marked.clear();
}

} // namespace engine::ui
