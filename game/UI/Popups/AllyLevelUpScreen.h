#pragma once
// The ally variant of the level-up popup: the ally's portrait, name, level, hit
// points, move range and experience, and a line on what the reward means.
// The progression screen shows allies through the main popup; a layout that
// wants this one opens it the same way.
#include "game/UI/Popups/BaseLevelUpScreen.h"

namespace engine::ui {
class Image;
}

namespace virel {

class AllyLevelUpScreen : public BaseLevelUpScreen {
public:
    static constexpr const char* kStatInfo = "This teammate receives this upgrade permanently, even in future runs.";
    static constexpr const char* kAbilityInfo = "This teammate has permanent use of this ability, even in future runs.";
    static constexpr const char* kMemoriaInfo = "This teammate has permanent use of this memoria, even in future runs.";
    static constexpr const char* kMemoriaAtTopInfo = "Virel has now gained that ability due to insight into the ally";

    void Show(const CharacterProgressionResult& result, int level) override;

    VirelText* CharacterName() const { return _characterName.get(); }
    VirelText* MaxHealthText() const { return _maxHealthText.get(); }
    VirelText* MoveRangeText() const { return _moveRangeText.get(); }
    VirelText* LevelText() const { return _levelText.get(); }
    VirelText* LevelUpInfoText() const { return _levelUpInfoText.get(); }
    engine::ui::Image* XPBarFillImage() const { return _xpBarFillImage.get(); }

    void Awake() override;

private:
    void BuildWidgets();

    engine::Ref<engine::ui::Image> _avatarImage;
    engine::Ref<VirelText> _avatarInitial;
    engine::Ref<VirelText> _characterName;
    engine::Ref<VirelText> _maxHealthText;
    engine::Ref<VirelText> _moveRangeText;
    engine::Ref<VirelText> _levelText;
    engine::Ref<engine::ui::Image> _xpBarFillImage;
    engine::Ref<VirelText> _levelUpInfoText;
    bool _allyBuilt = false;
};

} // namespace virel
