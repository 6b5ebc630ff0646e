#pragma once
// The screen through which a person plays a match: whose turn it is, the end-turn button, the
// selected pawn's panel (name, hit points, action points, who holds the ball) and the result at
// the end. Shown by the canvas manager when the match starts. Its widgets are made when it wakes,
// laid out for the screen-overlay canvas of the manager.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/UI/Manager/GameScreenCanvas.h"

namespace engine {
class GameObject;
namespace ui {
class Image;
class Text;
}
}

namespace virel {

class PawnHandler;
class UIButton;
enum class Team : int;

class MatchHudCanvas : public GameScreenCanvas {
public:
    void Show() override;
    // Nothing is pre-selected on the HUD.
    engine::GameObject* GetGamepadNavigationObjectToSelect() override { return nullptr; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // End turn as the button does; nothing outside the player's turn.
    void OnEndTurnPressed();

    UIButton* EndTurnButton() const { return _endTurnButton.get(); }
    engine::ui::Text* TurnText() const { return _turnText.get(); }
    engine::ui::Text* ResultText() const { return _resultText.get(); }
    engine::GameObject* CharacterInfoGroup() const { return _characterInfoGroup.get(); }
    engine::ui::Text* CharacterInfoName() const { return _characterInfoName.get(); }
    engine::ui::Text* PointsText() const { return _apText.get(); }

private:
    void BuildWidgets();
    void Refresh();
    void FillSelectedPawnPanel(PawnHandler* pawn);

    engine::Ref<UIButton> _endTurnButton;
    engine::Ref<engine::ui::Text> _endTurnText;
    engine::Ref<engine::ui::Text> _turnText;
    engine::Ref<engine::ui::Image> _turnBackground;
    engine::Ref<engine::ui::Text> _resultText;
    engine::Ref<engine::GameObject> _characterInfoGroup;
    engine::Ref<engine::ui::Image> _profileBackground;
    engine::Ref<engine::ui::Text> _characterInfoName;
    engine::Ref<engine::ui::Text> _apText;
    engine::SubscriptionList _subscriptions;
    bool _endTurnPressed = false;
    bool _built = false;
    std::string _shownTurn;
    std::string _shownPanel;
};

} // namespace virel
