#pragma once
// The screen after the match summary of a story run: the heroine's experience
// bar, then her ability's mastery bar, then each ally's bar, animated on
// unscaled time in that order. Every level reached stops the bars for the
// level-up popup; a mastered ability gets its own popup. When all is shown
// the player may look at any character's next reward and press continue,
// which goes on with the run after a win and ends it after a loss.
//
// Holding anywhere on the screen (its hold-to-skip gauge) runs the bar that
// is moving to its end; the popups of the levels on the way still show.
//
// Designer fields: "_delayBeforeAnimation" (seconds, 1), "_mainLevelUpPopup" (popup template).
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "game/MetaGame/MatchResults.h"
#include "game/UI/Manager/GameScreenCanvas.h"

namespace engine::ui {
class CanvasGroup;
}

namespace virel {

class AbilityProgressWidget;
class CharacterProgressWidget;
class MainLevelUpScreen;
class RewardPreview;
class UIButton;
class UIHoldToSkip;

class CharacterProgressCanvas : public GameScreenCanvas {
public:
    enum class Stage : int { VirelXP = 0, AbilityMastery = 1, AllyXP = 2, Done = 3 };
    struct State {
        Stage NextStage = Stage::VirelXP;
        int AllyIndex = 0;
    };
    static constexpr float SHORT_DELAY = 0.3f;

    engine::GameObject* GetGamepadNavigationObjectToSelect() override;

    void OnContinueButtonPressed();
    void SetButtonsInteractable(bool interactable);
    void GoToCharacterRewardHint(const CharacterProgressionResult& result);
    engine::Routine ShowLevelUpUI(const CharacterProgressionResult& result, int level, const std::string& levelUpScreen);
    engine::Routine ShowMasteryLevelUp(const AbilityMasteryResult& result);

    const State& CurrentState() const { return _state; }
    CharacterProgressWidget* VirelWidget() const { return _virelWidget.get(); }
    CharacterProgressWidget* AllyWidget(std::size_t index) const;
    std::size_t AllyWidgetCount() const { return _allyWidgets.size(); }
    AbilityProgressWidget* MasteryWidget() const { return _abilityProgressWidget.get(); }
    UIButton* ContinueButton() const { return _continueButton.get(); }
    RewardPreview* Preview() const { return _rewardPreview.get(); }
    // The level-up popup on show, or null.
    MainLevelUpScreen* OpenLevelUpPopup() const { return _openPopup.get(); }

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void BuildWidgets();
    engine::Routine ProgressionRoutine();
    engine::Routine AnimateAllies(int allyCount);

    float _delayBeforeAnimation = 1.0f;
    std::string _mainLevelUpPopup = "ui/MainLevelUpPopup";
    engine::Ref<CharacterProgressWidget> _virelWidget;
    std::vector<engine::Ref<CharacterProgressWidget>> _allyWidgets;
    engine::Ref<UIButton> _continueButton;
    engine::Ref<RewardPreview> _rewardPreview;
    engine::Ref<AbilityProgressWidget> _abilityProgressWidget;
    engine::Ref<engine::ui::CanvasGroup> _mainGroup;
    engine::Ref<UIHoldToSkip> _holdToSkip;
    engine::Ref<MainLevelUpScreen> _openPopup;
    State _state;
    MatchResults _results;
    engine::Coroutine _progression;
    engine::Subscription _continueClick;
    bool _built = false;
};

} // namespace virel
