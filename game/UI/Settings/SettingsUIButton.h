#pragma once
// A settings button: a UIButton that names the panel it opens and raises
// OnButtonPressed with itself on every click. The language panel stores a
// locale in it.
//
// Designer fields: those of UIButton, "_nextPanel" (PanelType), "_header" (SettingsUIHeader).
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Subscription.h"
#include "engine/localization/Locale.h"
#include "game/UI/Settings/SettingsPanel.h"
#include "game/UI/Settings/SettingsUIHeader.h"
#include "game/UI/Utils/UIButton.h"

namespace virel {

class SettingsUIButton : public UIButton {
public:
    engine::Event<SettingsUIButton*> OnButtonPressed;

    SettingsPanel::PanelType NextPanel() const { return _nextPanel; }
    void SetNextPanel(SettingsPanel::PanelType value) { _nextPanel = value; }
    const std::optional<engine::Locale>& Locale() const { return _locale; }
    void SetLocale(std::optional<engine::Locale> value) { _locale = std::move(value); }
    const SettingsUIHeader& Header() const { return _header; }

    void SetText(const std::string& text);
    // Each does nothing when the header has no such image.
    void SetIcon(const std::string& spriteName);
    void SetImage(const std::string& spriteName);

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    SettingsPanel::PanelType _nextPanel = SettingsPanel::PanelType::Main;
    SettingsUIHeader _header;
    SettingsUIHeader::Paths _headerPaths;
    std::optional<engine::Locale> _locale;
    engine::Subscription _pressed;
};

} // namespace virel
