#pragma once
// The rest floor's choice of two abilities: each option shows its name, icon,
// mastery and description; the next button takes the chosen one once an
// option has been tapped (tapping the other switches the choice).
//
// Abilities are designer templates here, not objects, so the choice is handed
// back as its ability type.
#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/UI/Popups/CustomPopUpCanvas.h"

namespace engine::ui {
class Image;
}

namespace virel {

class AbilityDefinitions;
class AbilityMemoriaIcon;
class UIButton;
class VirelText;

class ChooseAbilityScreen : public CustomPopUpCanvas {
public:
    void Show(AbilityTypes abilityType1, AbilityTypes abilityType2, const AbilityDefinitions* definitions,
              std::function<void(AbilityTypes)> onAbilitySelected);
    // 1 or 2.
    void ChooseOption(int option);

    AbilityTypes SelectedAbility() const { return _selectedAbility; }
    UIButton* NextButton() const { return _nextButton.get(); }
    UIButton* OptionButton(int option) const { return option == 1 ? _abilityOptionButton1.get() : _abilityOptionButton2.get(); }
    VirelText* OptionName(int option) const { return option == 1 ? _abilityOptionButtonName1.get() : _abilityOptionButtonName2.get(); }
    engine::GameObject* InfoRoot(int option) const { return option == 1 ? _abilityInfoRoot1.get() : _abilityInfoRoot2.get(); }
    engine::ui::Image* Mastery(int option) const { return option == 1 ? _abilityMastery1.get() : _abilityMastery2.get(); }
    // Stands in the chosen option's place, so its name stays in sight.
    UIButton* SelectedButton(int option) const { return option == 1 ? _abilitySelectedButton1.get() : _abilitySelectedButton2.get(); }
    AbilityMemoriaIcon* Icon(int option) const { return option == 1 ? _abilityIcon1.get() : _abilityIcon2.get(); }

    void Awake() override;
    void OnDestroy() override;

private:
    void BuildWidgets();
    void OnConfirm();

    engine::Ref<UIButton> _nextButton;
    engine::Ref<UIButton> _abilityOptionButton1;
    engine::Ref<UIButton> _abilityOptionButton2;
    engine::Ref<AbilityMemoriaIcon> _abilityIcon1;
    engine::Ref<AbilityMemoriaIcon> _abilityIcon2;
    engine::Ref<UIButton> _abilitySelectedButton1;
    engine::Ref<UIButton> _abilitySelectedButton2;
    engine::Ref<VirelText> _abilitySelectedName1;
    engine::Ref<VirelText> _abilitySelectedName2;
    engine::Ref<VirelText> _abilityOptionButtonName1;
    engine::Ref<VirelText> _abilityOptionButtonName2;
    engine::Ref<engine::GameObject> _abilityInfoRoot1;
    engine::Ref<engine::GameObject> _abilityInfoRoot2;
    engine::Ref<VirelText> _ability1Description;
    engine::Ref<VirelText> _ability2Description;
    engine::Ref<engine::ui::Image> _abilityMastery1;
    engine::Ref<engine::ui::Image> _abilityMastery2;
    std::function<void(AbilityTypes)> _callback;
    AbilityTypes _abilityType1 = AbilityTypes::None;
    AbilityTypes _abilityType2 = AbilityTypes::None;
    AbilityTypes _selectedAbility = AbilityTypes::None;
    engine::SubscriptionList _clicks;
    bool _built = false;
};

} // namespace virel
