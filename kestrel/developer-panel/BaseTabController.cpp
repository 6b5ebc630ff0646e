#include "kestrel/developer-panel/BaseTabController.h"

#include <cstdio>

#include <imgui.h>

namespace kestrel {

void PanelButton::Draw() {
    if (ImGui::Button(label.c_str())) {
        onClick();
    }
}

void PanelText::Draw() { ImGui::TextUnformatted(text.c_str()); }

void FloatValueConfig::SetValue(float v) {
    value = v;
    char text[32];
    std::snprintf(text, sizeof(text), "%.1f", v);
    valueDisplay = text;
    onValueChanged(v);
}

void FloatValueConfig::Draw() {
    ImGui::PushID(this);
    float edited = value;
    if (ImGui::SliderFloat(nameDisplay.c_str(), &edited, minValue, maxValue, valueDisplay.c_str())) {
        SetValue(edited);
    }
    ImGui::PopID();
}

void PanelDropDown::Draw() {
    ImGui::PushID(this);
    const char* shown = value >= 0 && value < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(value)].c_str() : "";
    if (ImGui::BeginCombo(label.c_str(), shown)) {
        for (int i = 0; i < static_cast<int>(options.size()); ++i) {
            if (ImGui::Selectable(options[static_cast<std::size_t>(i)].c_str(), i == value)) {
                value = i;
                onValueChanged(i);
            }
        }
        ImGui::EndCombo();
    }
    ImGui::PopID();
}

void PanelToggle::Draw() {
    ImGui::PushID(this);
    if (ImGui::Checkbox(label.c_str(), &isOn)) {
        onValueChanged(isOn);
    }
    ImGui::PopID();
}

void BaseTabController::Draw() {
    // A row may clear the tab (a scene button loads a scene); draw from a stable count.
    for (std::size_t i = 0; i < _rows.size(); ++i) {
        _rows[i]->Draw();
    }
}

} // namespace kestrel
