#include "game/UI/Localisation/LocalizeTextFontEvent.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(LocalizeTextFontEvent);

void LocalizeTextFontEvent::Serialize(engine::Archive& archive) {
    archive.Field("localizedAsset", _localizedAsset);
    archive.Field("_texts", _textPaths);
}

void LocalizeTextFontEvent::Awake() {
    for (const std::string& path : _textPaths) {
        engine::Transform* found = engine::UiPath::Resolve(transform(), path);
        engine::ui::Text* text = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
        if (text == nullptr) {
            VirelLog::Error(gameObject()->name() + ": _texts names '" + path + "', which holds no text");
            continue;
        }
        engine::Ref<engine::ui::Text> ref(text);
        _textListeners += OnFontChanged.Subscribe([ref](const std::string& family) {
            if (ref) {
                engine::TextSettings settings = ref->settings();
                settings.font = family;
                ref->SetSettings(settings);
            }
        });
    }
}

void LocalizeTextFontEvent::Start() {
    _localeChanged = engine::LocalizationSettings::SelectedLocaleChanged().Subscribe(
        [this](const engine::Locale&) { UpdateFont(); });
    UpdateFont();
}

void LocalizeTextFontEvent::OnDestroy() {
    _localeChanged.Reset();
    _textListeners.Clear();
}

void LocalizeTextFontEvent::SetLocalizedAsset(LocalizedTextFont value) {
    _localizedAsset = std::move(value);
    UpdateFont();
}

void LocalizeTextFontEvent::UpdateFont() {
    const engine::Locale locale = engine::LocalizationSettings::SelectedLocale();
    // An unknown family is the font library's to report; it draws with its default family.
    _currentFont = _localizedAsset.GetFont(locale.code);
    OnFontChanged.Invoke(_currentFont);
}

} // namespace virel
