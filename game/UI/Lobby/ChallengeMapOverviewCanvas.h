/*
 * Declares a lobby screen that keeps its widgets, the pawn picked on the board and its event
 * subscriptions as members, so they stay at hand between calls. The overridden Awake, Show, Hide
 * and OnNavigateBack are its entry points from the base canvas, while the button and pawn handlers
 * are public and can also be called directly. The getters give other code access to the widgets
 * without letting it replace them.
 */
#pragma once
// The board of a challenge before its match: the challenge's number and title,
// a panel describing the pawn selected on the board, and the way on that starts
// the match (or back to the challenge list).
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/UI/Manager/GameScreenCanvas.h"

namespace engine::ui {
class Image;
}

namespace virel {

class PawnHandler;
class UIButton;
class UICharacterPointsHandler;
class VirelText;

class ChallengeMapOverviewCanvas : public GameScreenCanvas {
public:
    void Awake() override;
    void Show() override;
    void Hide() override;
    void OnNavigateBack() override;
    // Null means this screen names no object of its own for the gamepad to select, unlike the
    // summary screen, which returns a button.
    engine::GameObject* GetGamepadNavigationObjectToSelect() override { return nullptr; }

    void ContinueButtonPressed();
    void OnCharacterInfoButtonPressed();
    void OnMapOverviewPawnSelected(PawnHandler* pawn);

    // These getters return whatever the Refs hold at that moment, so a caller should expect null
    // until the widgets have been made, and should not take ownership of the pointer.
    UIButton* ContinueButton() const { return _continueButton.get(); }
    UIButton* BackButton() const { return _backButton.get(); }
    VirelText* TitleText() const { return _titleText.get(); }
    VirelText* NumberText() const { return _numberText.get(); }
    engine::GameObject* CharacterInfoGroup() const { return _characterInfoGroup.get(); }
    VirelText* CharacterInfoName() const { return _characterInfoName.get(); }
    engine::GameObject* ActionPointGroup() const { return _actionPointGroup.get(); }
    VirelText* ActionPointText() const { return _actionPointText.get(); }
    UIButton* CharacterInfoButton() const { return _characterInfoButton.get(); }
    UICharacterPointsHandler* HealthPointsHandler() const { return _healthPointsHandler.get(); }
    engine::ui::Image* ActionPointFill() const { return _actionPointFill.get(); }
    engine::ui::Image* CharacterAvatar() const { return _characterAvatar.get(); }

private:
    void BuildWidgets();

    engine::Ref<VirelText> _titleText;
    engine::Ref<VirelText> _numberText;
    engine::Ref<UIButton> _backButton;
    engine::Ref<UIButton> _continueButton;
    engine::Ref<engine::GameObject> _characterInfoGroup;
    engine::Ref<UIButton> _characterInfoButton;
    engine::Ref<VirelText> _characterInfoName;
    engine::Ref<engine::ui::Image> _characterAvatar;
    engine::Ref<VirelText> _characterAvatarInitial;
    engine::Ref<engine::ui::Image> _actionPointFill;
    engine::Ref<VirelText> _actionPointText;
    engine::Ref<engine::GameObject> _actionPointGroup;
    engine::Ref<UICharacterPointsHandler> _healthPointsHandler;
    engine::Ref<PawnHandler> _selectedPawn;
    engine::SubscriptionList _subscriptions;
    bool _built = false;
};

} // namespace virel
