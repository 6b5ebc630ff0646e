#pragma once
// The screen through which a person plays a match: whose turn it is, the end-turn and undo
// buttons, the pause and profile buttons, the selected pawn's panel (name, hit points, action
// points, who holds the ball), its ability button, the start-aim button of the button-based throw
// controls, the two throw-cancel zones that replace the buttons while a throw is aimed, a timed
// hint and the result at the end. Shown by the canvas manager when the match starts. Its widgets
// are made when it wakes, laid out for the screen-overlay canvas of the manager.
//
// Designer fields (defaults in brackets): "_throwFadeInTime" (0.2 s), "_throwCancelNormalColor"
// (white), "_throwCancelHighlightColor" (red), "_hintMessageTime" (2.2 s), "_team1BackgroundColor" and
// "_team2BackgroundColor" (the selected pawn's panel per team), "_abilityDescriptionCanvas" (the screen
// the ability's info button opens, a path from the HUD's object: "../AbilityDescription").
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Subscription.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/UI/Manager/GameScreenCanvas.h"

namespace engine {
class GameObject;
namespace ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}
}

namespace virel {

class AbilityMemoriaIcon;
class ActivatableAbilityComponent;
class BoardManager;
class CharacterPortrait;
class EndTurnPopup;
class PassiveAbilityComponent;
class PawnHandler;
class PawnHUDManager;
class QuipUIHandler;
class ToggleableAbilityComponent;
class UIButton;
class UICharacterPointsHandler;
enum class Team : int;

class MatchHudCanvas : public GameScreenCanvas {
public:
    enum class AbilityButtonState { None = 0, Cancel = 1, Use = 2, Inactive = 3, Passive = 4 };

    // One side's throw-cancel zone: a throw dragged into it and released is cancelled.
    struct ThrowCancelZone {
        engine::Ref<engine::ui::CanvasGroup> canvasGroup;
        engine::Ref<engine::ui::RectTransform> rectTransform;
        std::vector<engine::Ref<engine::ui::Image>> highlightImages;
    };

    // The HUD's texts, by key, in the current locale.
    static constexpr const char* kTextTable = "MatchHudTable";
    // The selected pawn's portrait, a button that opens its profile; tutorial overlays find it by this name.
    static constexpr const char* kPortraitButtonName = "characterImage Mask";
    static std::string Text(std::string_view key);

    // The preference that puts the throw-cancel zone on the right when not 0.
    static constexpr const char* kCancelThrowLocationKey = "CancelThrowLocationKey";

    void Serialize(engine::Archive& archive) override;
    void Show() override;
    // Nothing is pre-selected on the HUD.
    engine::GameObject* GetGamepadNavigationObjectToSelect() override { return nullptr; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    // Back from the background mid-match: the pause menu opens, as when the player presses pause.
    void OnApplicationPause(bool paused) override;

    // End turn as the button does; nothing outside the player's turn. With action points left it
    // asks first (through a screen fade); with none left it ends the turn at once.
    void OnEndTurnPressed();
    void OnEndTurnConfirmed();
    void OnEndTurnCancelled();
    // The pause button: opens the pause menu (through a screen fade) unless a throw is being aimed.
    void OnPausePressed();
    // The profile button: opens the selected pawn's profile through a screen fade.
    void OnProfilePressed();
    // The info button beside the ability button: the screen that describes the selected pawn's ability.
    void OnAbilityInfoPressed();
    void ShowHintMessage(const std::string& text);

    // ---- Ability buttons, start-aim button and throw-cancel zones ----
    // Read anew at every use, so a changed setting applies at once.
    ThrowCancelZone& CurrentThrowCancelZone();
    bool IsPointInsideCancelZone(float x, float y);
    void HighlightCancelZone(bool on);
    // Fades between the standard buttons and the throw-cancel zone.
    void SetThrowAimTransparency(bool showCancelUI);
    void SetThrowAimTransparencyImmediate(bool showCancelUI);
    // A throw was cancelled from the accessibility controls: as the ability's cancel button.
    void NotifyCancelThrow();
    void UpdateAbilityButtons();
    void UpdateStartAimButton();

    void SetStandardHUDVisibility(bool visible);
    void SetPauseButtonActive(bool active);
    // The rest floor's group holds only its exit button and is hidden until the floor shows it.
    void SetStandardButtonGroupVisibility(bool visible);
    void SetRestFloorButtonGroupVisibility(bool visible);
    bool IsRestFloorButtonGroupVisible() const;
    UIButton* ExitRestFloorButton() const { return _exitRestFloorButton.get(); }
    engine::Event<> ExitRestFloorRequested;
    bool IsUndoButtonVisible() const;
    bool IsStandardButtonGroupVisible() const;
    // A level script takes the end-turn question away; the pause and end-turn buttons work again.
    void ForceRemoveEndTurnPopup();
    QuipUIHandler* QuipUI() const { return _quipUIManager.get(); }

    AbilityButtonState CurrentAbilityButtonState() const { return _abilityButtonState; }
    // The ability's icon on each ability button, in the order use, cancel, inactive, passive, then on the
    // selected pawn's panel.
    const std::vector<engine::Ref<AbilityMemoriaIcon>>& AbilityIcons() const { return _abilityIcons; }
    bool CancelUiState() const { return _cancelUiState; }
    bool CanPause() const { return _canPause; }
    UIButton* EndTurnButton() const { return _endTurnButton.get(); }
    engine::ui::Text* EndTurnLabel() const { return _endTurnLabel.get(); }
    EndTurnPopup* EndTurnPopupGroup() const { return _endTurnPopupGroup.get(); }
    bool ShowEndTurnPopup() const { return _showEndTurnPopup; }
    // The end-turn button draws attention once every action point is spent.
    bool EndTurnFocus() const { return _endTurnFocus; }
    UIButton* UndoButton() const { return _undoButton.get(); }
    UIButton* PauseButton() const { return _pauseButton.get(); }
    UIButton* MatchProfileButton() const { return _matchProfileButton.get(); }
    UIButton* AbilityUseButton() const { return _abilityUseButton.get(); }
    UIButton* AbilityCancelButton() const { return _abilityCancelButton.get(); }
    UIButton* AbilityInactiveButton() const { return _abilityInactiveButton.get(); }
    UIButton* AbilityPassiveButton() const { return _abilityPassiveButton.get(); }
    UIButton* StartAimButton() const { return _startAimButton.get(); }
    UIButton* AbilityInfoButton() const { return _abilityInfoButton.get(); }
    engine::GameObject* StartAimGroup() const { return _startAimGroup.get(); }
    // The button-based throw and camera controls (AccessibilityMatchHUD, AccessibilityCameraControl).
    engine::GameObject* AccessibilityControls() const { return _accessibilityControls.get(); }
    ThrowCancelZone& LeftThrowCancelZone() { return _leftThrowCancelZone; }
    ThrowCancelZone& RightThrowCancelZone() { return _rightThrowCancelZone; }
    engine::ui::CanvasGroup* StandardCanvasGroup() const { return _standardCanvasGroup.get(); }
    engine::ui::CanvasGroup* PauseCanvasGroup() const { return _pauseCanvasGroup.get(); }
    engine::GameObject* HintMessageRoot() const { return _hintMessageRoot.get(); }
    engine::ui::Text* HintMessageText() const { return _hintMessageText.get(); }
    engine::ui::Text* TurnText() const { return _turnText.get(); }
    engine::ui::Text* ResultText() const { return _resultText.get(); }
    engine::GameObject* CharacterInfoGroup() const { return _characterInfoGroup.get(); }
    engine::ui::Text* CharacterInfoName() const { return _characterInfoName.get(); }
    CharacterPortrait* CharacterAvatar() const { return _characterAvatar.get(); }
    engine::ui::Text* PointsText() const { return _apText.get(); }
    UICharacterPointsHandler* HpPointsHandler() const { return _hpPointsHandler.get(); }
    PawnHUDManager* GetPawnHUDManager() const { return _pawnHUDManager.get(); }
    float ThrowFadeInTime() const { return _throwFadeInTime; }
    const engine::Color& ThrowCancelNormalColor() const { return _throwCancelNormalColor; }
    const engine::Color& ThrowCancelHighlightColor() const { return _throwCancelHighlightColor; }

private:
    void BuildWidgets();
    void BuildRestFloorButtonGroup(engine::Transform* root);
    ThrowCancelZone BuildCancelZone(const std::string& name, bool right);
    void Refresh();
    void FillSelectedPawnPanel(PawnHandler* pawn);
    void OnSelectionChanged(PawnHandler* pawn);
    void OnAbilityUsePressed();
    void OnAbilityCancelPressed();
    void OnAbilityHintPressed();
    void BuildAccessibilityControls(engine::Transform* root);
    void BuildGamepadPrompts(engine::Transform* root);
    void EndTurnNow();
    void SetEndTurnInteractable(bool value);
    // The end-turn question's yes and no buttons.
    void SetEndTurnAnswersInteractable(bool value);
    void ApplyCancelZoneAlpha(float zoneAlpha);
    void SetGroupsInteractable(bool showCancelUI);
    engine::Routine CancelUIFade(bool show);

    // Designer fields.
    float _throwFadeInTime = 0.2f;
    engine::Color _throwCancelNormalColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color _throwCancelHighlightColor{1.0f, 0.0f, 0.0f, 1.0f};
    float _hintMessageTime = 2.2f;
    // The selected pawn's panel per team: deep shades, so the pips in the bright team colour stand out.
    engine::Color _team1BackgroundColor{0.42f, 0.19f, 0.07f, 0.94f};
    engine::Color _team2BackgroundColor{0.08f, 0.18f, 0.42f, 0.94f};
    engine::Ref<QuipUIHandler> _quipUIManager;
    std::string _abilityDescriptionCanvasPath = "../AbilityDescription";

    engine::Ref<engine::ui::CanvasGroup> _standardCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> _pauseCanvasGroup;
    engine::Ref<engine::ui::CanvasGroup> _restFloorCanvasGroup;
    engine::Ref<UIButton> _exitRestFloorButton;
    engine::Ref<UIButton> _endTurnButton;
    engine::Ref<engine::ui::Text> _endTurnText;
    engine::Ref<engine::ui::Image> _endTurnImage;
    engine::Ref<EndTurnPopup> _endTurnPopupGroup;
    bool _showEndTurnPopup = true;
    bool _endTurnFocus = false;
    engine::Ref<UIButton> _undoButton;
    engine::Ref<UIButton> _pauseButton;
    engine::Ref<UIButton> _matchProfileButton;
    engine::Ref<engine::ui::Text> _turnText;
    engine::Ref<engine::ui::Image> _turnBackground;
    engine::Ref<engine::ui::Text> _resultText;
    engine::Ref<engine::GameObject> _characterInfoGroup;
    engine::Ref<engine::ui::Image> _profileBackground;
    engine::Ref<engine::ui::Text> _characterInfoName;
    engine::Ref<CharacterPortrait> _characterAvatar;
    engine::Ref<engine::ui::Text> _apText;
    engine::Ref<UICharacterPointsHandler> _hpPointsHandler;
    engine::Ref<engine::GameObject> _hintMessageRoot;
    engine::Ref<engine::ui::Text> _hintMessageText;
    float _hintTextTimer = 0.0f;
    // Seconds since the turn's banner came, while its sound is still to play.
    float _newTurnBannerTimer = 0.0f;
    bool _turnSoundPending = false;

    engine::Ref<UIButton> _abilityInactiveButton;
    engine::Ref<UIButton> _abilityPassiveButton;
    engine::Ref<UIButton> _abilityCancelButton;
    engine::Ref<UIButton> _abilityUseButton;
    engine::Ref<UIButton> _abilityInfoButton;
    std::vector<engine::Ref<engine::ui::Text>> _abilityLabels;
    std::vector<engine::Ref<AbilityMemoriaIcon>> _abilityIcons;
    engine::Ref<engine::GameObject> _panelAbilityDisc;
    engine::Ref<engine::ui::Text> _endTurnLabel;
    engine::Ref<engine::GameObject> _startAimGroup;
    engine::Ref<engine::GameObject> _accessibilityControls;
    engine::Ref<UIButton> _startAimButton;
    ThrowCancelZone _leftThrowCancelZone;
    ThrowCancelZone _rightThrowCancelZone;
    engine::Ref<PawnHUDManager> _pawnHUDManager;

    engine::Ref<PawnHandler> _selectedPawn;
    engine::Ref<ToggleableAbilityComponent> _toggleableAbility;
    engine::Ref<ActivatableAbilityComponent> _activatableAbility;
    engine::Ref<PassiveAbilityComponent> _passiveAbility;
    AbilityTypes _abilityType = AbilityTypes::None;
    AbilityButtonState _abilityButtonState = AbilityButtonState::None;

    engine::Coroutine _cancelUIFadeRoutine;
    bool _cancelUiState = false;
    bool _canPause = true;

    engine::SubscriptionList _subscriptions;
    engine::SubscriptionList _actionSubscriptions;
    // The board's notices refresh the buttons in the frame they come; the board is taken when it appears.
    engine::Ref<BoardManager> _subscribedBoard;
    engine::SubscriptionList _boardSubscriptions;
    bool _endTurnPressed = false;
    bool _built = false;
    std::string _shownTurn;
    std::string _shownPanel;
};

} // namespace virel
