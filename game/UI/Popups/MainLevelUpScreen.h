#pragma once
// The level-up popup the progression screen shows for every character, and
// for a mastered ability: a title with the character's name (or the mastery
// title), the character's picture and the reward panel of the level reached.
//
// Designer fields: BaseLevelUpScreen's, "_mainTitleLocalizedString" (with "{name}"),
// "_masteryLocalizedString" (localised strings), "_masteryUnlocked" (audio event).
#include <vector>

#include "game/UI/Popups/BaseLevelUpScreen.h"

namespace virel {

class AbilityMemoriaIcon;

class MainLevelUpScreen : public BaseLevelUpScreen {
public:
    void Show(const CharacterProgressionResult& result, int level) override;
    void ShowMasteryAbility(const AbilityMasteryResult& result);

    const std::vector<engine::Ref<VirelText>>& MainTitle() const { return _mainTitle; }
    engine::GameObject* MasteryPanel() const { return _masteryPanel.get(); }
    VirelText* MasteryAbilityName() const { return _masteryAbilityName.get(); }
    VirelText* AvatarInitial() const { return _avatarInitial.get(); }
    AbilityMemoriaIcon* MasteryAbilityIcon() const { return _masteryAbilityIcon.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;

private:
    void BuildWidgets();

    engine::Ref<engine::GameObject> _masteryPanel;
    engine::Ref<VirelText> _masteryAbilityName;
    engine::Ref<VirelText> _masteryDescription;
    engine::AudioEvent _masteryUnlocked;
    std::vector<engine::Ref<VirelText>> _mainTitle;
    engine::LocalizedString _mainTitleLocalizedString{"MatchEndTable", "levelup_title"};
    engine::LocalizedString _masteryLocalizedString{"MatchEndTable", "mastery_title"};
    engine::Ref<engine::ui::Image> _avatarImage;
    engine::Ref<AbilityMemoriaIcon> _masteryAbilityIcon;
    engine::Ref<VirelText> _avatarInitial;
    bool _mainBuilt = false;
};

} // namespace virel
