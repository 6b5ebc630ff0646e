#include "game/UI/Utils/SafeAreaScaler.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SafeAreaScaler);

void SafeAreaScaler::Awake() {
    _rectTransform = gameObject()->GetComponent<engine::ui::RectTransform>();
    Refresh();
}

void SafeAreaScaler::Update() { Refresh(); }

void SafeAreaScaler::Refresh() {
    const engine::Rect area = engine::Screen::safeArea();
    if (!(area == _lastSafeArea)) {
        RescaleToRect(area);
    }
}

void SafeAreaScaler::RescaleToRect(const engine::Rect& area) {
    _lastSafeArea = area;
    engine::ui::RectTransform* rect = _rectTransform.get();
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (rect == nullptr || w <= 0.0f || h <= 0.0f) {
        return;
    }
    rect->SetAnchorMin({area.x / w, area.y / h});
    rect->SetAnchorMax({(area.x + area.width) / w, (area.y + area.height) / h});
}

} // namespace virel
