#pragma once
// One button per shipped language, made once when the page first initialises
// (under the scroll view's content, else the page), then a spacer. Pressing a
// button makes its language the game's at once and stores the choice.
//
// Designer fields: those of SettingsPanel, "_languageButtonTemplate",
// "_spacerTemplate" (object templates), "_localeSpriteMap" ([{"locale": code,
// "image": sprite}]).
#include <string>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/io/Json.h"
#include "game/UI/Settings/SettingsPanel.h"

namespace virel {

class LanguagesSettingsPanel : public SettingsPanel {
public:
    struct LocaleToIcon {
        std::string locale;
        std::string image;
    };

    void InitialiseOnce() override;
    void OnButtonPressed(SettingsUIButton* button);

    void Serialize(engine::Archive& archive) override;
    void OnDestroy() override;

private:
    std::string _languageButtonTemplate;
    std::string _spacerTemplate;
    std::vector<LocaleToIcon> _localeSpriteMap;
    engine::SubscriptionList _listeners;
};

ENGINE_JSON_FIELDS(LanguagesSettingsPanel::LocaleToIcon, locale, image)

} // namespace virel
