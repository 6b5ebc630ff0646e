/*
 * Extends the shared level-up popup with an ally's own details, hung on the header and body that
 * the base screen builds. The widgets are created once; Show then lets the base pick the reward
 * panel and fills the header from the character definition the base looked up. Without a
 * definition only the name, portrait and level are filled in. The reward type chooses the
 * explaining line at the bottom.
 */
#include "game/UI/Widgets/CharacterPortrait.h"
#include "engine/localization/LocalizationSettings.h"
#include "game/UI/Localisation/LocalisationUtils.h"
#include "game/UI/Popups/AllyLevelUpScreen.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/Core/Character/CharacterDefAsset.h"
#include "game/MetaGame/SaveGameManager.h"
#include "game/UI/Localisation/VirelText.h"
#include "game/UI/Utils/ScreenBuilder.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AllyLevelUpScreen);

// The base goes first because it creates the header; without one, BuildWidgets returns with
// nothing built.
void AllyLevelUpScreen::Awake() {
    BaseLevelUpScreen::Awake();
    BuildWidgets();
}

void AllyLevelUpScreen::BuildWidgets() {
    // A missing header leaves _allyBuilt false, so a later call can still build; once built,
    // further calls add nothing.
    if (_allyBuilt || Header() == nullptr) {
        return;
    }
    _allyBuilt = true;
    engine::Transform* header = Header()->transform();
    engine::ui::Image* avatar = ScreenBuilder::Panel("Avatar", header, {0.0f, 0.5f}, {40.0f, 0.0f}, {96.0f, 96.0f},
                                                     ScreenBuilder::kWinColor, "Interface/Circle");
    avatar->SetType(engine::ui::Image::Type::Simple);
    _avatarImage = avatar;
    _avatarInitial = ScreenBuilder::Label("Initial", avatar->transform(), 44.0f);
    // Rows hang from the header's top left corner. Name spans x 150 to 450 and the level starts at
    // 460; the second row sits 56 lower, clear of the 50-high first one.
    auto text = [&](const char* name, glm::vec2 position, glm::vec2 size, float fontSize) {
        engine::ui::RectTransform* row = ScreenBuilder::Element(name, header, {0.0f, 1.0f}, position, size);
        return ScreenBuilder::Label("Text", row->transform(), fontSize, engine::TextAlignment::Left);
    };
    _characterName = text("Name", {150.0f, 0.0f}, {300.0f, 50.0f}, 34.0f);
    _levelText = text("Level", {460.0f, 0.0f}, {120.0f, 50.0f}, 28.0f);
    _maxHealthText = text("MaxHealth", {150.0f, -56.0f}, {150.0f, 40.0f}, 24.0f);
    _moveRangeText = text("MoveRange", {310.0f, -56.0f}, {150.0f, 40.0f}, 24.0f);
    engine::ui::Image* bar = ScreenBuilder::Panel("XPBar", header, {0.0f, 1.0f}, {470.0f, -64.0f}, {280.0f, 20.0f},
                                                  ScreenBuilder::kBarColor, "Interface/White");
    // A horizontally filled image lets Show draw progress by setting a fill amount alone.
    bar->SetType(engine::ui::Image::Type::Filled);
    bar->SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
    _xpBarFillImage = bar;
    // The Next button ends at 36 + 80 = 116 above the body's bottom edge, so 126 leaves a gap of
    // 10.
    engine::ui::RectTransform* info =
        ScreenBuilder::Element("Info", Body()->transform(), {0.5f, 0.0f}, {0.0f, 126.0f}, {740.0f, 40.0f});
    _levelUpInfoText = ScreenBuilder::Label("Text", info->transform(), 20.0f, engine::TextAlignment::Center, true);
}

void AllyLevelUpScreen::Show(const CharacterProgressionResult& result, int level) {
    BuildWidgets();
    // The base call comes before CharacterDefinition() is read, since it looks the definition up
    // for this result's character.
    BaseLevelUpScreen::Show(result, level);
    const CharacterDefAsset* definition = CharacterDefinition();
    // The enum's name stands in when the character has no definition.
    const std::string name = definition != nullptr ? definition->GetDisplayName() : ToString(result.Character);
    _characterName->SetText(name);
    CharacterPortrait::Fill(_avatarImage.get(), _avatarInitial.get(), definition != nullptr ? definition->Avatar : std::string(),
                            name, ScreenBuilder::kWinColor);
    _levelText->SetText(LocalisationUtils::FormatString(
        engine::LocalizationSettings::GetLocalizedString("MenusTable", "level_short"), {std::to_string(level)}));
    // Health, range, experience and reward all come from the definition, so the work ends here;
    // clearing the line keeps an earlier ally's text from staying.
    if (definition == nullptr) {
        _levelUpInfoText->SetText("");
        return;
    }
    _maxHealthText->SetText(std::to_string(definition->GetHP(level)));
    _moveRangeText->SetText(std::to_string(definition->GetMovementRange(level)));
    const SaveGameManager* saves =
        kestrel::Service<SaveGameManager>::IsValid() ? kestrel::Service<SaveGameManager>::Instance() : nullptr;
    // Without a save manager the bar is drawn for 0 experience.
    const int xp = saves != nullptr ? saves->GetCharacterXP(result.Character) : 0;
    _xpBarFillImage->SetFillAmount(definition->GetProgressToNextLevel(static_cast<float>(xp)));
    CharacterLevelReward reward;
    // Stays empty when there is no reward or its type is None, which clears the line below.
    std::string info;
    if (definition->TryGetRewardForReachingLevel(result.CurrentLevel, reward)) {
        switch (reward.Type) {
        case RewardTypes::HPBonus:
        case RewardTypes::MovementRangeBonus:
        case RewardTypes::ThrowRangeBonus: info = kStatInfo; break;
        case RewardTypes::AbilityUnlock: info = kAbilityInfo; break;
        case RewardTypes::MemoriaUnlock:
        case RewardTypes::MemoriaGiftToVirel: info = ReachedMaxLevel(result) ? kMemoriaAtTopInfo : kMemoriaInfo; break;
        case RewardTypes::None: break;
        }
    }
    _levelUpInfoText->SetText(info);
}

} // namespace virel
