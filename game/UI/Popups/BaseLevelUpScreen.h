#pragma once
// The popup that tells what a character gained on reaching a level: a stat
// bonus, a memoria or an ability, each on its own panel. Closing it (its next
// button) only marks it closed, so the progression screen that waits through
// WaitForClose goes on; the popup still destroys itself.
//
// Designer fields: CustomPopUpCanvas's, "_abilityUnlockWaitBeforeVideo" (seconds, 3), "_playAllyMemoriaVO",
// "_abilityUnlocked", "_statUnlocked", "_memoriaUnlocked" (audio events), "_hpBonusTitle",
// "_hpBonusDescription", "_movementRangeBonusTitle", "_movementRangeBonusDescription" (localised strings).
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/localization/LocalizedString.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Character/CharacterLevelReward.h"
#include "game/Core/Definitions_Enums/CharacterTypes.h"
#include "game/MetaGame/MatchResults.h"
#include "game/UI/Popups/CustomPopUpCanvas.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
}
}

namespace virel {

class AbilityMemoriaIcon;

class CharacterDefAsset;
class UIButton;
class VirelText;

class BaseLevelUpScreen : public CustomPopUpCanvas {
public:
    // Which reward panel is on show.
    enum class Panel { None, Stat, Memoria, Ability };

    virtual void Show(const CharacterProgressionResult& progression, int level);
    // Ends once the popup has been closed.
    engine::Routine WaitForClose();
    void NextButton() { _close = true; }
    bool ReachedMaxLevel(const CharacterProgressionResult& progression) const;
    void RefreshText();

    bool IsClosed() const { return _close; }
    Panel ShownPanel() const { return _shownPanel; }
    AbilityTypes CurrentAbility() const { return _currentAbility; }
    UIButton* NextButtonWidget() const { return _nextButton.get(); }
    VirelText* StatTitle() const { return _statTitle.get(); }
    VirelText* StatDescription() const { return _statDescription.get(); }
    VirelText* MemoriaTitle() const { return _memoriaTitle.get(); }
    VirelText* MemoriaStory() const { return _memoriaStory.get(); }
    engine::GameObject* MemoriaSpeechBubble() const { return _memoriaSpeechBubble.get(); }
    engine::GameObject* AbilityIconRoot() const { return _abilityIconRoot.get(); }
    AbilityMemoriaIcon* UnlockedAbilityIcon() const { return _unlockedAbilityIcon.get(); }
    engine::ui::Image* StatIcon() const { return _statIcon.get(); }
    engine::GameObject* AbilityVideoRoot() const { return _abilityVideoRoot.get(); }
    VirelText* AbilityName() const { return _abilityName.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The panel that holds the popup's content; subclasses add to it.
    engine::GameObject* Body() const { return _body.get(); }
    engine::GameObject* Header() const { return _header.get(); }
    const CharacterDefAsset* CharacterDefinition() const { return _characterDefinition; }
    CharacterTypes CharacterType() const { return _characterType; }
    void HideRewardPanels();

private:
    void BuildWidgets();
    void ShowStatPanel(const CharacterLevelReward& reward);
    void ShowMemoriaPanel(const CharacterLevelReward& reward);
    engine::Routine AbilityPanelRoutine(AbilityTypes ability);

    bool _close = false;
    const CharacterDefAsset* _characterDefinition = nullptr;
    CharacterTypes _characterType = CharacterTypes::Virel;
    Panel _shownPanel = Panel::None;
    AbilityTypes _currentAbility = AbilityTypes::None;
    float _abilityUnlockWaitBeforeVideo = 3.0f;
    bool _playAllyMemoriaVO = false;
    engine::AudioEvent _abilityUnlocked;
    engine::AudioEvent _statUnlocked;
    engine::AudioEvent _memoriaUnlocked;
    engine::LocalizedString _hpBonusTitle{"MatchEndTable", "levelup_hp_title"};
    engine::LocalizedString _hpBonusDescription{"MatchEndTable", "levelup_hp_desc"};
    engine::LocalizedString _movementRangeBonusTitle{"MatchEndTable", "levelup_move_title"};
    engine::LocalizedString _movementRangeBonusDescription{"MatchEndTable", "levelup_move_desc"};

    engine::Ref<engine::GameObject> _body;
    engine::Ref<engine::GameObject> _header;
    engine::Ref<UIButton> _nextButton;
    engine::Ref<engine::GameObject> _abilityPanel;
    engine::Ref<engine::GameObject> _abilityIconRoot;
    engine::Ref<engine::GameObject> _abilityVideoRoot;
    engine::Ref<VirelText> _abilityName;
    engine::Ref<VirelText> _abilityDescription;
    engine::Ref<engine::GameObject> _statPanel;
    engine::Ref<VirelText> _statTitle;
    engine::Ref<VirelText> _statDescription;
    engine::Ref<engine::ui::Image> _statIcon;
    std::string _hpIcon = "Interface/HP";
    std::string _movementIcon = "Interface/Move";
    engine::Ref<AbilityMemoriaIcon> _unlockedAbilityIcon;
    engine::Ref<engine::GameObject> _memoriaPanel;
    engine::Ref<VirelText> _memoriaTitle;
    engine::Ref<VirelText> _memoriaDescription;
    engine::Ref<VirelText> _memoriaStory;
    engine::Ref<engine::GameObject> _memoriaSpeechBubble;
    engine::Coroutine _abilityRoutine;
    bool _built = false;
};

} // namespace virel
