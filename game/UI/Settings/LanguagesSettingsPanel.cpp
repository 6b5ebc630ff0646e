/*
 * Builds a button for each available locale from a template and applies the locale of the one
 * pressed. InitialiseOnce creates the objects first, collects their button components again, and
 * then pairs buttons with locales by position. Each paired button carries its locale, which
 * OnButtonPressed reads back to set the language.
 */
#include "game/UI/Settings/LanguagesSettingsPanel.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Settings/SettingsUIButton.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(LanguagesSettingsPanel);

void LanguagesSettingsPanel::Serialize(engine::Archive& archive) {
    SettingsPanel::Serialize(archive);
    archive.Field("_languageButtonTemplate", _languageButtonTemplate);
    archive.Field("_spacerTemplate", _spacerTemplate);
    archive.Field("_localeSpriteMap", _localeSpriteMap);
}

void LanguagesSettingsPanel::InitialiseOnce() {
    SettingsPanel::InitialiseOnce();
    // The page itself is the parent unless a scroll view with a content object is there.
    engine::Transform* content = transform();
    if (ScrollRect() != nullptr && ScrollRect()->content() != nullptr) {
        content = ScrollRect()->content()->transform();
    }
    const std::vector<engine::Locale> locales = engine::LocalizationSettings::AvailableLocales();
    const engine::TemplateAsset* button = engine::Templates::Find(_languageButtonTemplate);
    // A missing template is logged but does not end the set-up: the spacer and any buttons already
    // on the page are still handled.
    if (button == nullptr) {
        VirelLog::Error(gameObject()->name() + ": the language button template '" + _languageButtonTemplate +
                        "' does not exist");
    } else {
        for (const engine::Locale& locale : locales) {
            engine::GameObject* made = engine::Templates::Instantiate(*button, content);
            if (made != nullptr) {
                made->SetName("Language_" + locale.code);
            }
        }
    }
    if (const engine::TemplateAsset* spacer = engine::Templates::Find(_spacerTemplate)) {
        engine::Templates::Instantiate(*spacer, content);
    }
    // The base call gathered the buttons before these were made, so the array has to be rebuilt to
    // include them.
    PopulateButtonsArray();
    // Button i gets locale i, and the shorter list ends the loop: 4 buttons and 3 locales wire
    // indices 0 to 2. This relies on the language buttons coming first in hierarchy order.
    for (size_t i = 0; i < _buttons.size() && i < locales.size(); ++i) {
        SettingsUIButton* languageButton = _buttons[i].get();
        if (languageButton == nullptr) {
            continue;
        }
        const engine::Locale& locale = locales[i];
        for (const LocaleToIcon& entry : _localeSpriteMap) {
            if (entry.locale == locale.code) {
                languageButton->SetImage(entry.image);
                // The first entry for a code wins; a locale with no entry keeps the image the
                // button already has.
                break;
            }
        }
        languageButton->SetLocale(locale);
        languageButton->SetText(locale.name);
        _listeners += languageButton->OnButtonPressed.Subscribe([this](SettingsUIButton* pressed) { OnButtonPressed(pressed); });
    }
}

void LanguagesSettingsPanel::OnDestroy() {
    _listeners.Clear();
    SettingsPanel::OnDestroy();
}

void LanguagesSettingsPanel::OnButtonPressed(SettingsUIButton* button) {
    if (button == nullptr || !button->Locale()) {
        return;
    }
    // The language is set before the save so that the flush covers it. Passing false differs from
    // the back button, which saves with true.
    SettingsPref::SetLanguage(button->Locale()->code);
    SaveSettings(false);
}

} // namespace virel
