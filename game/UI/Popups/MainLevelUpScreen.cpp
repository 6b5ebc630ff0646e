#include "game/UI/Widgets/AbilityMemoriaIcon.h"
#include "game/UI/Widgets/CharacterPortrait.h"
#include "game/UI/Popups/MainLevelUpScreen.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Utils/ScreenBuilder.h"
#include "game/UI/Widgets/AbilityDescriptionLookup.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MainLevelUpScreen);

namespace {

std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

} // namespace

void MainLevelUpScreen::Serialize(engine::Archive& archive) {
    BaseLevelUpScreen::Serialize(archive);
    archive.Field("_mainTitleLocalizedString", _mainTitleLocalizedString);
    archive.Field("_masteryLocalizedString", _masteryLocalizedString);
    archive.Field("_masteryUnlocked", _masteryUnlocked);
}

void MainLevelUpScreen::Awake() {
    BaseLevelUpScreen::Awake();
    BuildWidgets();
}

void MainLevelUpScreen::BuildWidgets() {
    if (_mainBuilt || Header() == nullptr) {
        return;
    }
    _mainBuilt = true;
    engine::ui::Image* avatar = ScreenBuilder::Panel("Avatar", Header()->transform(), {0.0f, 0.5f}, {40.0f, 0.0f},
                                                     {96.0f, 96.0f}, ScreenBuilder::kWinColor, "Interface/Circle");
    avatar->SetType(engine::ui::Image::Type::Simple);
    _avatarImage = avatar;
    _avatarInitial = ScreenBuilder::Label("Initial", avatar->transform(), 44.0f);
    engine::ui::RectTransform* titleRow =
        ScreenBuilder::Element("Title", Header()->transform(), {0.5f, 0.5f}, {50.0f, 0.0f}, {640.0f, 96.0f});
    _mainTitle.emplace_back(ScreenBuilder::Label("Text", titleRow->transform(), 40.0f));

    engine::ui::Image* mastery = ScreenBuilder::Panel("MasteryPanel", Body()->transform(), {0.5f, 0.5f},
                                                      {0.0f, 0.0f}, {760.0f, 300.0f},
                                                      engine::Color{0.17f, 0.20f, 0.28f, 1.0f});
    engine::ui::Image* icon = ScreenBuilder::Panel("Icon", mastery->transform(), {0.0f, 0.5f}, {30.0f, 0.0f},
                                                   {160.0f, 160.0f}, ScreenBuilder::kBarColor, "Interface/Ring");
    icon->SetType(engine::ui::Image::Type::Simple);
    engine::ui::Image* masteryIcon = ScreenBuilder::Panel("AbilityIcon", icon->transform(), {0.5f, 0.5f}, {0.0f, 0.0f},
                                                          {112.0f, 112.0f}, engine::Color::White(), "Interface/White");
    masteryIcon->SetType(engine::ui::Image::Type::Simple);
    masteryIcon->SetPreserveAspect(true);
    _masteryAbilityIcon = AbilityMemoriaIcon::ForAbilities(masteryIcon);
    engine::ui::RectTransform* nameRow =
        ScreenBuilder::Element("Name", mastery->transform(), {0.0f, 1.0f}, {210.0f, -40.0f}, {520.0f, 60.0f});
    _masteryAbilityName = ScreenBuilder::Label("Text", nameRow->transform(), 34.0f, engine::TextAlignment::Left);
    engine::ui::RectTransform* descriptionRow =
        ScreenBuilder::Element("Description", mastery->transform(), {0.0f, 1.0f}, {210.0f, -110.0f}, {520.0f, 150.0f});
    _masteryDescription =
        ScreenBuilder::Label("Text", descriptionRow->transform(), 24.0f, engine::TextAlignment::Left, true);
    _masteryPanel = mastery->gameObject();
    _masteryPanel->SetActive(false);
}

void MainLevelUpScreen::Show(const CharacterProgressionResult& result, int level) {
    BuildWidgets();
    _masteryPanel->SetActive(false);
    BaseLevelUpScreen::Show(result, level);
    const CharacterDefAsset* definition = CharacterDefinition();
    const std::string name = definition != nullptr ? UpperCase(definition->GetDisplayName()) : std::string();
    const std::string title = ReplaceAll(_mainTitleLocalizedString.GetLocalizedString(), "{name}", name);
    for (const engine::Ref<VirelText>& text : _mainTitle) {
        if (text) {
            text->SetText(title);
        }
    }
    CharacterPortrait::Fill(_avatarImage.get(), _avatarInitial.get(), definition != nullptr ? definition->Illustration : std::string(),
                            name, ScreenBuilder::kWinColor);
}

void MainLevelUpScreen::ShowMasteryAbility(const AbilityMasteryResult& result) {
    BuildWidgets();
    RegisterCloseEvent([this] { NextButton(); });
    HideRewardPanels();
    _masteryPanel->SetActive(true);
    const CanvasManager* canvases =
        kestrel::Service<CanvasManager>::IsValid() ? kestrel::Service<CanvasManager>::Instance() : nullptr;
    const std::optional<UIAbilityDescription> description =
        AbilityDescriptionLookup::Find(canvases != nullptr ? canvases->AbilityDefinitions() : nullptr, result.Ability);
    _masteryAbilityName->SetText(description ? description->abilityName.GetLocalizedString() : std::string());
    _masteryDescription->SetText(description ? description->GetAbilityDescription() : std::string());
    const std::string title = _masteryLocalizedString.GetLocalizedString();
    for (const engine::Ref<VirelText>& text : _mainTitle) {
        if (text) {
            text->SetText(title);
        }
    }
    _masteryAbilityIcon->SetAbility(result.Ability);
    _masteryUnlocked.Post(gameObject());
}

} // namespace virel
