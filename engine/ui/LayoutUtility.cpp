#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

template <typename Fn>
float Property(const RectTransform& rect, Fn&& value, float fallback) {
    float result = fallback;
    int priority = -1000000;
    for (const auto& component : rect.gameObject()->components()) {
        const auto* element = dynamic_cast<const ILayoutElement*>(component.get());
        if (element == nullptr || component->IsDestroyPending() || !component->isActiveAndEnabled()) {
            continue;
        }
        const float v = value(*element);
        if (v < 0.0f) {
            continue;
        }
        const int p = element->layoutPriority();
        if (p > priority) {
            priority = p;
            result = v;
        } else if (p == priority && v > result) {
            result = v;
        }
    }
    return result;
}

} // namespace

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    for (const auto& component : rect.gameObject()->components()) {
        if (const auto* element = dynamic_cast<const LayoutElement*>(component.get());
            element != nullptr && element->isActiveAndEnabled() && element->ignoreLayout()) {
            return true;
        }
    }
    return false;
}

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return Property(rect, [axis](const ILayoutElement& e) { return axis == 0 ? e.minWidth() : e.minHeight(); }, 0.0f);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    const float preferred = Property(
        rect, [axis](const ILayoutElement& e) { return axis == 0 ? e.preferredWidth() : e.preferredHeight(); }, 0.0f);
    return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return Property(rect, [axis](const ILayoutElement& e) { return axis == 0 ? e.flexibleWidth() : e.flexibleHeight(); },
                    0.0f);
}

} // namespace engine::ui
