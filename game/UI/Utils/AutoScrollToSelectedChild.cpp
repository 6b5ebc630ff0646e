#include "game/UI/Utils/AutoScrollToSelectedChild.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/Core/Input/VirelInput.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AutoScrollToSelectedChild);

std::array<glm::vec3, 4> AutoScrollToSelectedChild::s_corners;

void AutoScrollToSelectedChild::Awake() { _scrollRect = gameObject()->GetComponent<engine::ui::ScrollRect>(); }

void AutoScrollToSelectedChild::LateUpdate() {
    if (!VirelInput::InGamepadMode()) {
        return;
    }
    engine::EventSystem* events = engine::EventSystem::current();
    if (events != nullptr) {
        KeepVisible(events->currentSelectedGameObject());
    }
}

void AutoScrollToSelectedChild::KeepVisible(engine::GameObject* selected) {
    engine::ui::ScrollRect* scroll = _scrollRect.get();
    if (selected == nullptr || scroll == nullptr || scroll->content() == nullptr || scroll->viewport() == nullptr) {
        return;
    }
    const auto* selection = selected->GetComponent<engine::ui::RectTransform>();
    if (selection == nullptr || selected->GetComponentInParent<AutoScrollToSelectedChild>() != this) {
        return;
    }
    engine::ui::RectTransform* viewport = scroll->viewport();
    engine::ui::RectTransform* content = scroll->content();
    const engine::Transform* view = viewport->transform();
    auto bounds = [&](const engine::ui::RectTransform& rect, glm::vec2& lo, glm::vec2& hi) {
        s_corners = rect.GetWorldCorners();
        lo = glm::vec2(1e30f);
        hi = glm::vec2(-1e30f);
        for (const glm::vec3& corner : s_corners) {
            const glm::vec2 local(view->InverseTransformPoint(corner));
            lo = glm::min(lo, local);
            hi = glm::max(hi, local);
        }
    };
    glm::vec2 vmin;
    glm::vec2 vmax;
    glm::vec2 smin;
    glm::vec2 smax;
    bounds(*viewport, vmin, vmax);
    bounds(*selection, smin, smax);
    const float h = smax.y - smin.y;
    glm::vec2 position = content->anchoredPosition();
    const float above = smax.y + 2.0f * h - vmax.y;
    if (above > 0.01f) {
        position.y -= above;
    } else {
        const float below = vmin.y - (smin.y - h);
        if (below > 0.01f) {
            position.y += below;
        } else {
            return;
        }
    }
    const float limit = std::max(content->rect().height - viewport->rect().height, 0.0f);
    position.y = std::clamp(position.y, 0.0f, limit);
    content->SetAnchoredPosition(position);
}

} // namespace virel
