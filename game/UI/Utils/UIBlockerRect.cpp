#include "game/UI/Utils/UIBlockerRect.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(UIBlockerRect);

namespace {
std::vector<UIBlockerRect*>& Registry() {
    static std::vector<UIBlockerRect*> all = [] {
        std::vector<UIBlockerRect*> list;
        list.reserve(16);
        return list;
    }();
    return all;
}
} // namespace

const std::vector<UIBlockerRect*>& UIBlockerRect::All() { return Registry(); }

void UIBlockerRect::Awake() { _rectTransform = engine::Ref<engine::ui::RectTransform>(gameObject()->GetComponent<engine::ui::RectTransform>()); }

void UIBlockerRect::OnEnable() {
    std::vector<UIBlockerRect*>& all = Registry();
    if (std::find(all.begin(), all.end(), this) == all.end()) {
        all.push_back(this);
    }
}

void UIBlockerRect::OnDisable() { std::erase(Registry(), this); }

} // namespace virel
