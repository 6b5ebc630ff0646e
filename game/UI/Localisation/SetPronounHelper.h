#pragma once
// Shows a character's pronouns in brackets, in the selected language, and
// follows changes of language; a character with no pronouns removes the object.
//
// Designer fields: "Pronoun" (0..7, default he), "_pronounText" (path to a text),
// "_pronounThey", "_pronounShe", "_pronounHe", "_pronounSheThey", "_pronounHeThey",
// "_pronountheyHe", "_pronountheyshe" (localised strings).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/localization/LocalizedString.h"
#include "game/Core/Character/CharacterDefAsset.h"

namespace engine::ui {
class Text;
}

namespace virel {

class SetPronounHelper : public engine::Component {
public:
    Pronouns Pronoun = Pronouns::he;

    void SetPronoun();
    // The localised text of the pronoun; "" outside they..theyShe.
    std::string GetPronounText(Pronouns pronoun) const;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::ui::Text> _pronounText;
    std::string _pronounTextPath;
    engine::LocalizedString _pronouns[7];
    engine::Subscription _localeChanged;
};

} // namespace virel
