#include "engine/ui/RectMask.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(RectMask);

RectMask::~RectMask() { Canvas::MarkStructureChanged(); }

void RectMask::OnEnable() { Canvas::MarkStructureChanged(); }

void RectMask::OnDisable() { Canvas::MarkStructureChanged(); }

void RectMask::Awake() {
    if (gameObject()->GetComponent<RectTransform>() == nullptr) {
        gameObject()->AddComponent<RectTransform>();
    }
}

Rect RectMask::ScreenRect(const Camera* eventCamera) const {
    const RectTransform* rect = gameObject()->GetComponent<RectTransform>();
    if (rect == nullptr) {
        return Rect();
    }
    glm::vec2 lo(1e30f);
    glm::vec2 hi(-1e30f);
    for (const glm::vec3& corner : rect->GetWorldCorners()) {
        const glm::vec2 screen = RectTransform::WorldToScreenPoint(eventCamera, corner);
        lo = glm::min(lo, screen);
        hi = glm::max(hi, screen);
    }
    return Rect::MinMax(lo, hi);
}

bool RectMask::ClipFor(const GameObject* object, const Camera* eventCamera, Rect* clip, bool includeSelf) {
    bool any = false;
    const Transform* start = includeSelf ? object->transform() : object->transform()->parent();
    for (const Transform* t = start; t != nullptr; t = t->parent()) {
        const RectMask* mask = t->gameObject()->GetComponent<RectMask>();
        if (mask == nullptr || !mask->isActiveAndEnabled()) {
            continue;
        }
        const Rect screen = mask->ScreenRect(eventCamera);
        *clip = any ? clip->Intersect(screen) : screen;
        any = true;
    }
    return any;
}

} // namespace engine::ui
