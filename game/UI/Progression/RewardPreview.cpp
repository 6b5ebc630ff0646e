#include "game/UI/Progression/RewardPreview.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputAction.h"
#include "engine/localization/LocalizationSettings.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Core/Input/VirelInput.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Utils/UIButton.h"
#include "game/UI/Widgets/AbilityDescriptionLookup.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(RewardPreview);

void RewardPreview::Serialize(engine::Archive& archive) {
    archive.Field("_hpBonusTitle", _hpBonusTitle);
    archive.Field("_movementRangeBonusTitle", _movementRangeBonusTitle);
    archive.Field("_throwRangeBonusTitle", _throwRangeBonusTitle);
    archive.Field("_hpIcon", _hpIcon);
    archive.Field("_movementIcon", _movementIcon);
    archive.Field("_throwRangeIcon", _throwRangeIcon);
}

void RewardPreview::Awake() { BuildWidgets(); }

void RewardPreview::BuildWidgets() {
    if (_built) {
        return;
    }
    _built = true;
    ScreenBuilder::Backdrop("Dim", transform(), engine::Color{0.0f, 0.0f, 0.0f, 0.5f});
    engine::ui::Image* panel = ScreenBuilder::Panel("Panel", transform(), {0.5f, 0.5f}, {0.0f, 0.0f}, {600.0f, 300.0f},
                                                    ScreenBuilder::kPanelColor);
    auto background = [&](const char* name, const engine::Color& color) {
        engine::ui::Image* image = ScreenBuilder::Panel(name, panel->transform(), {0.0f, 0.5f}, {40.0f, 30.0f},
                                                        {120.0f, 120.0f}, color, "Interface/Circle");
        image->SetType(engine::ui::Image::Type::Simple);
        image->gameObject()->SetActive(false);
        return image->gameObject();
    };
    _statBackground = background("StatBackground", engine::Color{0.36f, 0.80f, 0.47f, 1.0f});
    _abilityBackground = background("AbilityBackground", engine::Color{0.45f, 0.40f, 0.95f, 1.0f});
    _memoriaBackground = background("MemoriaBackground", engine::Color{0.93f, 0.20f, 0.55f, 1.0f});
    engine::ui::Image* icon = ScreenBuilder::Panel("Icon", panel->transform(), {0.0f, 0.5f}, {40.0f, 30.0f},
                                                   {84.0f, 84.0f}, engine::Color::White(), "Interface/White");
    icon->SetType(engine::ui::Image::Type::Simple);
    icon->SetPreserveAspect(true);
    icon->SetRaycastTarget(false);
    _icons.emplace_back(icon);
    _abilityIconLookup = AbilityIconLookup::Load("ui/AbilityIconLookup");
    engine::ui::RectTransform* textRow =
        ScreenBuilder::Element("Reward", panel->transform(), {0.0f, 0.5f}, {190.0f, 30.0f}, {380.0f, 120.0f});
    _rewardText = ScreenBuilder::Label("Text", textRow->transform(), 30.0f, engine::TextAlignment::Left, true);
    _closeButton = ScreenBuilder::Button("CloseButton", panel->transform(), {0.5f, 0.0f}, {0.0f, 56.0f},
                                         {220.0f, 68.0f}, engine::LocalizedString{"MenusTable", "close"}, 26.0f);
    _closeClick = _closeButton->onClick().Subscribe([this] { Close(); });
}

void RewardPreview::OnEnable() {
    _shortcuts.Clear();
    VirelInputActions* actions = VirelInput::Actions();
    if (actions == nullptr) {
        return;
    }
    for (engine::InputAction* action : {actions->Menu().Cancel(), actions->Menu().Confirm()}) {
        if (action != nullptr) {
            _shortcuts += action->performed().Subscribe([this](const engine::InputAction::CallbackContext&) { Close(); });
        }
    }
}

void RewardPreview::OnDisable() { _shortcuts.Clear(); }

void RewardPreview::OnDestroy() {
    _closeClick.Reset();
    if (_registered) {
        _registered = false;
        VirelInput::OnPopupHidden(this);
    }
}

void RewardPreview::ShowBackground(Background background) {
    _statBackground->SetActive(background == Background::Stat);
    _abilityBackground->SetActive(background == Background::Ability);
    _memoriaBackground->SetActive(background == Background::Memoria);
    _shownBackground = background;
}

void RewardPreview::Show(const CharacterProgressionResult& result) {
    BuildWidgets();
    if (!_registered) {
        _registered = true;
        VirelInput::OnPopupShown(this);
    }
    gameObject()->SetActive(true);
    const SaveGameManager* saves =
        kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
    const CharacterDefAsset* definition = saves != nullptr ? saves->GetCharacterDefinition(result.Character) : nullptr;
    ShowBackground(Background::None);
    SetIcon(std::string());
    CharacterLevelReward reward;
    if (definition == nullptr || !definition->TryGetRewardForReachingLevel(result.CurrentLevel + 1, reward)) {
        _rewardText->SetText(engine::LocalizationSettings::GetLocalizedString("MenusTable", "no_reward"));
        return;
    }
    std::string icon;
    const CanvasManager* canvases =
        kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
    std::string text;
    switch (reward.Type) {
    case RewardTypes::HPBonus:
        text = _hpBonusTitle.GetLocalizedString();
        icon = _hpIcon;
        ShowBackground(Background::Stat);
        break;
    case RewardTypes::MovementRangeBonus:
        text = _movementRangeBonusTitle.GetLocalizedString();
        icon = _movementIcon;
        ShowBackground(Background::Stat);
        break;
    case RewardTypes::ThrowRangeBonus:
        text = _throwRangeBonusTitle.GetLocalizedString();
        icon = _throwRangeIcon;
        ShowBackground(Background::Stat);
        break;
    case RewardTypes::AbilityUnlock:
        text = AbilityDescriptionLookup::Name(canvases != nullptr ? canvases->AbilityDefinitions() : nullptr,
                                              reward.GetAbilityUnlock());
        icon = _abilityIconLookup.GetIcon(reward.GetAbilityUnlock());
        ShowBackground(Background::Ability);
        break;
    case RewardTypes::MemoriaUnlock:
    case RewardTypes::MemoriaGiftToVirel: {
        const MemoriaDefinitions* memoria = canvases != nullptr ? canvases->MemoriaDefinitions() : nullptr;
        const MemoriaDefinition* found = memoria != nullptr ? memoria->GetMemoria(reward.GetMemoriaUnlock()) : nullptr;
        text = found != nullptr ? found->Name.GetLocalizedString() : std::string();
        icon = _memoriaIcons.GetIcon(reward.GetMemoriaUnlock());
        ShowBackground(Background::Memoria);
        break;
    }
    case RewardTypes::None: break;
    }
    _rewardText->SetText(text);
    SetIcon(icon);
}

void RewardPreview::SetIcon(const std::string& sprite) {
    for (const engine::Ref<engine::ui::Image>& image : _icons) {
        if (engine::ui::Image* shown = image.get()) {
            shown->SetSprite(sprite);
            // Nothing drawn for a reward without an icon, never a blank square.
            shown->gameObject()->SetActive(!sprite.empty() && shown->sprite() != nullptr);
        }
    }
}

void RewardPreview::Close() {
    if (_registered) {
        _registered = false;
        VirelInput::OnPopupHidden(this);
    }
    gameObject()->SetActive(false);
}

} // namespace virel
