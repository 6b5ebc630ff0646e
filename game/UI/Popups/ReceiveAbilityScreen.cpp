#include "game/UI/Utils/ColourGradientImage.h"
#include "game/UI/Widgets/AbilityMemoriaIcon.h"
#include "game/UI/Popups/ReceiveAbilityScreen.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Audio/AudioManager.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Input/VirelInput.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/AbilityDescriptionLookup.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ReceiveAbilityScreen);

namespace {

// The icon gradients' end colours, as the designers gave them.
const engine::Color kAbilityColour{154.0f / 255.0f, 143.0f / 255.0f, 1.0f, 1.0f};
const engine::Color kMemoriaColour{1.0f, 225.0f / 255.0f, 239.0f / 255.0f, 1.0f};

const AbilityDefinitions* Abilities() {
    return kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance()->AbilityDefinitions()
                                                      : nullptr;
}

void PlayReceivedSound() {
    if (kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->PlayShowAbilityReceiveUI();
    }
}

} // namespace

void ReceiveAbilityScreen::Serialize(engine::Archive& archive) {
    CustomPopUpCanvas::Serialize(archive);
    archive.Field("_abilityWaitBeforeVideo", _abilityWaitBeforeVideo);
    archive.Field("_startAbilityColour", _startAbilityColour);
    archive.Field("_endAbilityColour", _endAbilityColour);
    archive.Field("_startMemoriaColour", _startMemoriaColour);
    archive.Field("_endMemoriaColour", _endMemoriaColour);
}

void ReceiveAbilityScreen::Awake() {
    BuildWidgets();
    CustomPopUpCanvas::Awake();
}

void ReceiveAbilityScreen::OnEnable() {
    CustomPopUpCanvas::OnEnable();
    VirelInput::InputDeviceModeChanged().Add(this, [this] { RefreshText(); });
}

void ReceiveAbilityScreen::OnDisable() {
    CustomPopUpCanvas::OnDisable();
    VirelInput::InputDeviceModeChanged().RemoveAll(this);
}

void ReceiveAbilityScreen::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    engine::ui::Image* body = ScreenBuilder::PopupPanel(transform(), {780.0f, 560.0f});
    engine::ui::RectTransform* icons =
        ScreenBuilder::Element("IconRoot", body->transform(), {0.5f, 1.0f}, {0.0f, -40.0f}, {180.0f, 180.0f});
    _iconRoot = icons->gameObject();
    auto background = [&](const char* name, const engine::Color& color) {
        engine::ui::Image* image = ScreenBuilder::Panel(name, icons->transform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                                        {170.0f, 170.0f}, color, "Interface/Circle");
        image->SetType(engine::ui::Image::Type::Simple);
        return image->gameObject();
    };
    _abilityIconBackground = background("AbilityBackground", kAbilityColour);
    _memoriaIconBackground = background("MemoriaBackground", kMemoriaColour);
    // Inside the rim: a disc in the gradient of what was received, and its icon.
    engine::ui::Image* gradient = ScreenBuilder::Panel("Gradient", icons->transform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                                       {146.0f, 146.0f}, engine::Color::White(), "Interface/Circle");
    gradient->SetType(engine::ui::Image::Type::Simple);
    gradient->SetRaycastTarget(false);
    _iconGradient = gradient->gameObject()->AddComponent<ColourGradientImage>();
    engine::ui::RectTransform* iconRect =
        ScreenBuilder::Element("Icon", icons->transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {104.0f, 104.0f});
    _abilityMemoriaIcon = AbilityMemoriaIcon::ForAbilities(iconRect);
    engine::ui::RectTransform* eye =
        ScreenBuilder::Element("VideoEye", body->transform(), {0.5f, 1.0f}, {0.0f, -40.0f}, {240.0f, 180.0f});
    auto* frame = eye->gameObject()->AddComponent<engine::ui::Image>();
    frame->SetSprite("Interface/Panel");
    frame->SetType(engine::ui::Image::Type::Sliced);
    frame->SetColor(kAbilityColour);
    frame->SetRaycastTarget(false);
    _videoEye = eye->gameObject();
    _videoEye->SetActive(false);
    engine::ui::Image* mastery = ScreenBuilder::Panel("Mastery", body->transform(), {0.5f, 1.0f}, {0.0f, -236.0f},
                                                      {300.0f, 18.0f}, ScreenBuilder::kBarColor, "Interface/White");
    mastery->SetType(engine::ui::Image::Type::Filled);
    mastery->SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
    _abilityMastery = mastery;
    engine::ui::RectTransform* titleRow =
        ScreenBuilder::Element("Title", body->transform(), {0.5f, 1.0f}, {0.0f, -270.0f}, {720.0f, 56.0f});
    _title = ScreenBuilder::Label("Text", titleRow->transform(), 36.0f);
    engine::ui::RectTransform* descriptionRow =
        ScreenBuilder::Element("Description", body->transform(), {0.5f, 1.0f}, {0.0f, -330.0f}, {700.0f, 110.0f});
    _description = ScreenBuilder::Label("Text", descriptionRow->transform(), 22.0f, engine::TextAlignment::Center, true);
    ScreenBuilder::Button("NextButton", body->transform(), {0.5f, 0.0f}, {0.0f, 30.0f}, {260.0f, 76.0f}, engine::LocalizedString{"MenusTable", "next"}, 30.0f);
}

void ReceiveAbilityScreen::Show(AbilityTypes ability) {
    BuildWidgets();
    _currentAbility = ability;
    _videoEye->SetActive(false);
    _abilityIconBackground->SetActive(true);
    _memoriaIconBackground->SetActive(false);
    _abilityMastery->gameObject()->SetActive(true);
    _iconRoot->SetActive(true);
    _iconGradient->SetGradient(_startAbilityColour, _endAbilityColour);
    _abilityMemoriaIcon->SetAbility(ability);
    _abilityMemoriaIcon->gameObject()->SetActive(true);
    _title->SetText(AbilityDescriptionLookup::Name(Abilities(), ability));
    RefreshText();
    PlayReceivedSound();
    unsigned current = 0;
    unsigned target = 0;
    if (kestrel::Service<SaveGameManager>::IsValid()) {
        kestrel::Service<SaveGameManager>::Instance()->GetMasteryData(ability, current, target);
    }
    _abilityMastery->SetFillAmount(target == 0 ? 0.0f : static_cast<float>(current) / static_cast<float>(target));
    _video = StartCoroutine(ShowVideoLater());
}

void ReceiveAbilityScreen::Show(const MemoriaDefinition& memoria) {
    BuildWidgets();
    if (_video.IsRunning()) {
        StopCoroutine(_video);
    }
    _currentAbility = AbilityTypes::None;
    _videoEye->SetActive(false);
    _abilityIconBackground->SetActive(false);
    _memoriaIconBackground->SetActive(true);
    _abilityMastery->gameObject()->SetActive(false);
    _iconRoot->SetActive(true);
    _iconGradient->SetGradient(_startMemoriaColour, _endMemoriaColour);
    _abilityMemoriaIcon->SetMemoria(memoria.Type);
    // No memoria icon drawn: the gradient disc alone, never an empty square.
    _abilityMemoriaIcon->gameObject()->SetActive(_abilityMemoriaIcon->image()->sprite() != nullptr);
    _title->SetText(memoria.Name.GetLocalizedString());
    _description->SetText(memoria.GameplayDescription.GetLocalizedString());
    PlayReceivedSound();
}

engine::Routine ReceiveAbilityScreen::ShowVideoLater() {
    co_await engine::WaitForSeconds{_abilityWaitBeforeVideo};
    _videoEye->SetActive(true);
    _iconRoot->SetActive(false);
}

void ReceiveAbilityScreen::RefreshText() {
    if (_currentAbility == AbilityTypes::None) {
        return;
    }
    const std::optional<UIAbilityDescription> description = AbilityDescriptionLookup::Find(Abilities(), _currentAbility);
    _description->SetText(description ? description->GetAbilityDescription() : std::string());
}

} // namespace virel
