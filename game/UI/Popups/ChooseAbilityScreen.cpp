#include "game/UI/Widgets/AbilityMemoriaIcon.h"
#include "game/UI/Popups/ChooseAbilityScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Analytics/AnalyticsService.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/AbilityDescriptionLookup.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ChooseAbilityScreen);

namespace {

// Current over target uses, not capped; 0 without a target.
float MasteryFill(AbilityTypes ability) {
    unsigned current = 0;
    unsigned target = 0;
    if (kestrel::Service<SaveGameManager>::IsValid()) {
        kestrel::Service<SaveGameManager>::Instance()->GetMasteryData(ability, current, target);
    }
    return target == 0 ? 0.0f : static_cast<float>(current) / static_cast<float>(target);
}

} // namespace

void ChooseAbilityScreen::Awake() {
    BuildWidgets();
    CustomPopUpCanvas::Awake();
}

void ChooseAbilityScreen::OnDestroy() {
    _clicks.Clear();
    CustomPopUpCanvas::OnDestroy();
}

void ChooseAbilityScreen::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    engine::ui::Image* body = ScreenBuilder::PopupPanel(transform(), {900.0f, 600.0f});
    engine::ui::RectTransform* titleRow =
        ScreenBuilder::Element("Title", body->transform(), {0.5f, 1.0f}, {0.0f, -24.0f}, {840.0f, 70.0f});
    ScreenBuilder::Label("Text", titleRow->transform(), 38.0f)->SetLocalizedText(engine::LocalizedString{"MenusTable", "choose_ability_title"});
    for (int option = 1; option <= 2; ++option) {
        const float x = option == 1 ? -215.0f : 215.0f;
        engine::ui::Image* column = ScreenBuilder::Panel(option == 1 ? "Option1" : "Option2", body->transform(),
                                                         {0.5f, 0.5f}, {x, 10.0f}, {400.0f, 380.0f},
                                                         engine::Color{0.17f, 0.20f, 0.28f, 1.0f});
        UIButton* button = ScreenBuilder::Button("OptionButton", column->transform(), {0.5f, 1.0f}, {0.0f, -20.0f},
                                                 {340.0f, 76.0f}, "", 28.0f);
        VirelText* name = button->gameObject()->transform()->Find("Label")->gameObject()->GetComponent<VirelText>();
        UIButton* selected = ScreenBuilder::Button("SelectedButton", column->transform(), {0.5f, 1.0f}, {0.0f, -20.0f},
                                                   {340.0f, 76.0f}, "", 28.0f);
        selected->gameObject()->GetComponent<engine::ui::Image>()->SetColor(ScreenBuilder::kWinColor);
        VirelText* selectedName = selected->gameObject()->transform()->Find("Label")->gameObject()->GetComponent<VirelText>();
        selected->gameObject()->SetActive(false);
        // The ability's icon at the head of the option, on both of its buttons.
        engine::ui::RectTransform* iconRect =
            ScreenBuilder::Element("Icon", column->transform(), {0.5f, 1.0f}, {-140.0f, -58.0f}, {48.0f, 48.0f});
        AbilityMemoriaIcon* icon = AbilityMemoriaIcon::ForAbilities(iconRect);
        engine::ui::Image* mastery = ScreenBuilder::Panel("Mastery", column->transform(), {0.5f, 1.0f},
                                                          {0.0f, -110.0f}, {340.0f, 20.0f}, ScreenBuilder::kBarColor,
                                                          "Interface/White");
        mastery->SetType(engine::ui::Image::Type::Filled);
        mastery->SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
        engine::ui::RectTransform* info =
            ScreenBuilder::Element("Info", column->transform(), {0.5f, 0.0f}, {0.0f, 20.0f}, {360.0f, 220.0f});
        VirelText* description = ScreenBuilder::Label("Description", info->transform(), 22.0f,
                                                      engine::TextAlignment::Left, true);
        info->gameObject()->SetActive(false);
        _clicks += button->onClick().Subscribe([this, option] { ChooseOption(option); });
        (option == 1 ? _abilityOptionButton1 : _abilityOptionButton2) = button;
        (option == 1 ? _abilityOptionButtonName1 : _abilityOptionButtonName2) = name;
        (option == 1 ? _abilitySelectedButton1 : _abilitySelectedButton2) = selected;
        (option == 1 ? _abilitySelectedName1 : _abilitySelectedName2) = selectedName;
        (option == 1 ? _abilityIcon1 : _abilityIcon2) = icon;
        (option == 1 ? _abilityMastery1 : _abilityMastery2) = mastery;
        (option == 1 ? _abilityInfoRoot1 : _abilityInfoRoot2) = info->gameObject();
        (option == 1 ? _ability1Description : _ability2Description) = description;
    }
    _nextButton = ScreenBuilder::Button("NextButton", body->transform(), {0.5f, 0.0f}, {0.0f, 30.0f}, {280.0f, 80.0f},
                                        engine::LocalizedString{"MenusTable", "next"}, 30.0f);
}

void ChooseAbilityScreen::Show(AbilityTypes abilityType1, AbilityTypes abilityType2,
                               const AbilityDefinitions* definitions, std::function<void(AbilityTypes)> onAbilitySelected) {
    BuildWidgets();
    _abilityType1 = abilityType1;
    _abilityType2 = abilityType2;
    _callback = std::move(onAbilitySelected);
    _selectedAbility = AbilityTypes::None;
    for (int option = 1; option <= 2; ++option) {
        const AbilityTypes type = option == 1 ? abilityType1 : abilityType2;
        const std::optional<UIAbilityDescription> description = AbilityDescriptionLookup::Find(definitions, type);
        const std::string name = description ? description->abilityName.GetLocalizedString() : std::string();
        OptionName(option)->SetText(name);
        (option == 1 ? _abilitySelectedName1 : _abilitySelectedName2)->SetText(name);
        SelectedButton(option)->gameObject()->SetActive(false);
        Icon(option)->SetAbility(type);
        (option == 1 ? _ability1Description : _ability2Description)
            ->SetText(description ? description->GetAbilityDescription() : std::string());
        Mastery(option)->SetFillAmount(MasteryFill(type));
        OptionButton(option)->gameObject()->SetActive(true);
        InfoRoot(option)->SetActive(false);
    }
    RegisterCloseEvent([this] { OnConfirm(); });
    _nextButton->SetInteractable(false);
}

void ChooseAbilityScreen::ChooseOption(int option) {
    const int other = option == 1 ? 2 : 1;
    _selectedAbility = option == 1 ? _abilityType1 : _abilityType2;
    _nextButton->SetInteractable(true);
    InfoRoot(option)->SetActive(true);
    InfoRoot(other)->SetActive(false);
    OptionButton(option)->gameObject()->SetActive(false);
    OptionButton(other)->gameObject()->SetActive(true);
    SelectedButton(option)->gameObject()->SetActive(true);
    SelectedButton(other)->gameObject()->SetActive(false);
}

void ChooseAbilityScreen::OnConfirm() {
    if (_callback) {
        _callback(_selectedAbility);
    }
    const AbilityTypes other = _selectedAbility == _abilityType1 ? _abilityType2 : _abilityType1;
    AnalyticsService::SendAbilitySelection(ToString(_selectedAbility), ToString(other));
}

} // namespace virel
