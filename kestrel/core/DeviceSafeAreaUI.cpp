#include "kestrel/core/DeviceSafeAreaUI.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/io/Application.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"

namespace kestrel {

ENGINE_REGISTER_COMPONENT(DeviceSafeAreaUI);

void DeviceSafeAreaUI::Awake() {
    _panel = gameObject()->GetComponent<engine::ui::RectTransform>();
    if (!_panel) {
        Destroy(gameObject());
        return;
    }
    Refresh();
}

void DeviceSafeAreaUI::LateUpdate() { Refresh(); }

engine::Rect DeviceSafeAreaUI::GetSafeArea() const {
    engine::Rect area = engine::Screen::safeArea();
    if (engine::Application::isEditor() && Sim != SimDevice::None) {
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        const engine::Rect* device = Sim == SimDevice::iPhoneX ? NSA_iPhoneX : NSA_iPhoneXsMax;
        const engine::Rect& n = device[w < h ? 0 : 1];
        area = engine::Rect(w * n.x, h * n.y, w * n.width, h * n.height);
    }
    return area;
}

void DeviceSafeAreaUI::Refresh() {
    const engine::Rect area = GetSafeArea();
    if (area == LastSafeArea) {
        return;
    }
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const bool areaLandscape = area.width > area.height;
    const bool screenLandscape = w >= h;
    const bool screenPortrait = h >= w;
    if (areaLandscape ? !screenLandscape : !screenPortrait) {
        return;
    }
    ApplySafeArea(area);
}

void DeviceSafeAreaUI::ApplySafeArea(engine::Rect area) {
    LastSafeArea = area;
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    if (!ConformX) {
        area.x = 0.0f;
        area.width = w;
    }
    if (!ConformY) {
        area.y = 0.0f;
        area.height = h;
    }
    engine::ui::RectTransform* panel = _panel.get();
    if (panel == nullptr || w <= 0.0f || h <= 0.0f) {
        return;
    }
    panel->SetAnchorMin({area.x / w, area.y / h});
    panel->SetAnchorMax({(area.x + area.width) / w, (area.y + area.height) / h});
}

void DeviceSafeAreaUI::TestiPhoneXSafeArea(SimDevice device) {
    Sim = device;
    Refresh();
}

void DeviceSafeAreaUI::Serialize(engine::Archive& archive) {
    archive.Field("ConformX", ConformX);
    archive.Field("ConformY", ConformY);
}

} // namespace kestrel
