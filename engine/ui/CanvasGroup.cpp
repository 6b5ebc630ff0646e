#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(CanvasGroup);

namespace {

template <typename Fn>
void ForEachGroup(const GameObject* object, Fn&& fn) {
    for (const Transform* t = object->transform(); t != nullptr; t = t->parent()) {
        for (CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>()) {
            if (!group->isActiveAndEnabled()) {
                continue;
            }
            if (!fn(*group) || group->ignoreParentGroups()) {
                return;
            }
        }
    }
}

} // namespace

void CanvasGroup::SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }

void CanvasGroup::SetInteractable(bool value) {
    if (value != _interactable) {
        _interactable = value;
        NotifySelectables();
    }
}

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        alpha *= group.alpha();
        return true;
    });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        allowed = group.interactable();
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& group) {
        allowed = group.blocksRaycasts();
        return allowed;
    });
    return allowed;
}

void CanvasGroup::NotifySelectables() {
    for (Selectable* selectable : gameObject()->GetComponentsInChildren<Selectable>()) {
        selectable->OnCanvasGroupChanged();
    }
}

void CanvasGroup::Serialize(Archive& archive) {
    archive.Field("alpha", _alpha);
    archive.Field("interactable", _interactable);
    archive.Field("blocksRaycasts", _blocksRaycasts);
    archive.Field("ignoreParentGroups", _ignoreParentGroups);
    _alpha = std::clamp(_alpha, 0.0f, 1.0f);
}

CanvasGroup::~CanvasGroup() { Canvas::MarkStructureChanged(); }

void CanvasGroup::OnEnable() {
    Canvas::MarkStructureChanged();
    NotifySelectables();
}

void CanvasGroup::OnDisable() {
    Canvas::MarkStructureChanged();
    NotifySelectables();
}

} // namespace engine::ui
