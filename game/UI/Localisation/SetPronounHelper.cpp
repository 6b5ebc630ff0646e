#include "game/UI/Localisation/SetPronounHelper.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiPath.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SetPronounHelper);

namespace {
constexpr const char* kFields[7] = {"_pronounThey",   "_pronounShe",    "_pronounHe",     "_pronounSheThey",
                                    "_pronounHeThey", "_pronountheyHe", "_pronountheyshe"};
} // namespace

void SetPronounHelper::Serialize(engine::Archive& archive) {
    int pronoun = static_cast<int>(Pronoun);
    archive.Field("Pronoun", pronoun);
    if (pronoun < 0 || pronoun > 7) {
        VirelLog::Error(archive.context() + ": Pronoun " + std::to_string(pronoun) + " is not a pronoun; he is used");
        pronoun = static_cast<int>(Pronouns::he);
    }
    Pronoun = static_cast<Pronouns>(pronoun);
    archive.Field("_pronounText", _pronounTextPath);
    for (int i = 0; i < 7; ++i) {
        archive.Field(kFields[i], _pronouns[i]);
    }
}

void SetPronounHelper::Awake() {
    engine::Transform* found = engine::UiPath::Resolve(transform(), _pronounTextPath);
    engine::ui::Text* text = found != nullptr ? found->gameObject()->GetComponent<engine::ui::Text>() : nullptr;
    if (text == nullptr) {
        VirelLog::Error(gameObject()->name() + ": SetPronounHelper has no text at '" + _pronounTextPath + "'");
    }
    _pronounText = engine::Ref<engine::ui::Text>(text);
}

void SetPronounHelper::Start() {
    SetPronoun();
    _localeChanged = engine::LocalizationSettings::SelectedLocaleChanged().Subscribe(
        [this](const engine::Locale&) { SetPronoun(); });
}

void SetPronounHelper::OnDestroy() { _localeChanged.Reset(); }

std::string SetPronounHelper::GetPronounText(Pronouns pronoun) const {
    const int value = static_cast<int>(pronoun);
    if (value < 1 || value > 7) {
        return std::string();
    }
    return _pronouns[value - 1].GetLocalizedString();
}

void SetPronounHelper::SetPronoun() {
    if (Pronoun == Pronouns::none) {
        engine::Object::Destroy(gameObject());
        return;
    }
    if (engine::ui::Text* text = _pronounText.get()) {
        text->SetText("(" + GetPronounText(Pronoun) + ")");
    }
}

} // namespace virel
