/*
 * Turns each click of the base button into an event that carries the button itself, so one handler
 * can serve several buttons and tell them apart by the argument.
 */
#include "game/UI/Settings/SettingsUIButton.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Image.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SettingsUIButton);

void SettingsUIButton::Serialize(engine::Archive& archive) {
    UIButton::Serialize(archive);
    archive.Field("_nextPanel", _nextPanel);
    archive.Field("_header", _headerPaths);
}

void SettingsUIButton::Awake() {
    UIButton::Awake();
    // The setters below reach their widgets through what is resolved here, so they come after
    // Awake.
    _header.Resolve(*this, _headerPaths);
}

void SettingsUIButton::Start() {
    UIButton::Start();
    _pressed = onClick().Subscribe([this] { OnButtonPressed(this); });
}

void SettingsUIButton::OnDestroy() {
    // The handler captures this, so it goes before the base class is torn down.
    _pressed.Reset();
    UIButton::OnDestroy();
}

void SettingsUIButton::SetText(const std::string& text) { _header.SetText(text); }

void SettingsUIButton::SetIcon(const std::string& spriteName) {
    if (_header.icon) {
        _header.icon->SetSprite(spriteName);
    }
}

void SettingsUIButton::SetImage(const std::string& spriteName) {
    if (_header.image) {
        _header.image->SetSprite(spriteName);
    }
}

} // namespace virel
