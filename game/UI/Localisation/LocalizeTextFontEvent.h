#pragma once
// Gives texts the font of the selected locale: when it starts and after every
// change of locale it takes the locale's family from its LocalizedTextFont and
// raises its TextFontEvent with it. The texts named in "_texts" listen from the
// start (the designer's listeners); code may subscribe to OnFontChanged too.
//
// Designer fields: "localizedAsset" (a LocalizedTextFont), "_texts" (paths to text objects).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/UI/Localisation/LocalizedTextFont.h"
#include "game/UI/Localisation/TextFontEvent.h"

namespace engine::ui {
class Text;
}

namespace virel {

class LocalizeTextFontEvent : public engine::Component {
public:
    TextFontEvent OnFontChanged;

    const LocalizedTextFont& LocalizedAsset() const { return _localizedAsset; }
    // Takes the reference and raises the selected locale's font at once.
    void SetLocalizedAsset(LocalizedTextFont value);
    // The family raised last; empty before the first.
    const std::string& CurrentFont() const { return _currentFont; }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void UpdateFont();

    LocalizedTextFont _localizedAsset;
    std::vector<std::string> _textPaths;
    std::vector<engine::Ref<engine::ui::Text>> _texts;
    std::string _currentFont;
    engine::Subscription _localeChanged;
    engine::SubscriptionList _textListeners;
};

} // namespace virel
