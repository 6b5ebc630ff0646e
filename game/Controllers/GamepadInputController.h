#pragma once
// The player's turn controller for gamepads: a state machine over the "Match"
// action map that walks a tile cursor over the board, selects pawns, picks move
// and ability tiles and aims throws and aim-select abilities with a stick. It
// runs exactly while the input-mode manager is in gamepad mode (never, in this
// edition, outside tests); the touch controller plays otherwise. Like the touch
// controller it changes the board only through BoardManager and aims through
// the player input controller.
//
// Designer fields: "_cursor" (path to the GamepadCursor's object), "_aimB_AimVSInputCurve",
// "_aimB_analogueStickMagnatudeCurve", "_aimB_clampOverTimeCurve" (curves), "_aimB_minSpeed",
// "_aimB_maxSpeed", "_aimB_clampOverTimeTimer".
#include <map>
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "game/Core/BoardItems/TilePos.h"
#include "kestrel/core/Service.h"

namespace engine {
class InputAction;
}

namespace virel {

class BoardManager;
class GamepadCursor;
class MatchManager;
class PawnHandler;
enum class Team : int;

class GamepadInputController : public kestrel::Service<GamepadInputController> {
public:
    enum class State { Idle = 0, CharacterSelect = 1, ChooseMoveTile = 2, AimThrow = 3, ChooseAbilityTile = 4, AimAbility = 5 };
    // Flags of what the current state accepts.
    enum Actions : int {
        None = 0,
        Any = -1,
        Move = 1,
        Throw = 2,
        Ability = 4,
        Info = 8,
        Cancel = 16,
        ConfirmMove = 32,
        ConfirmThrow = 64,
        ConfirmAbility = 128,
        Undo = 256,
    };

    // Set and cleared by the chapter-zero tutorial while it teaches the character profile.
    static inline bool InCharacterProfileTutorial = false;

    static const char* StateName(State state);
    // A stick or navigation vector turned through the main camera onto the board (x, z), unit
    // length, or zero when it has no length there.
    static glm::vec2 ScreenToBoard(glm::vec2 screen);

    bool IsActionValid(Actions action) const { return (_validActions & action) != 0; }
    int ValidActions() const { return _validActions; }
    State GetState() const { return _state; }
    GamepadCursor* Cursor() const { return _cursor.get(); }
    glm::vec2 CurrentAimDirection() const { return _currentAimDirection; }
    float CurrentAimPower() const { return _currentAimPower; }
    PawnHandler* LastSelectedAlly() const { return _lastSelectedAlly.get(); }

    void Serialize(engine::Archive& archive) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    void Register() override;
    void Unregister() override;

private:
    void ApplyInputMode();
    void ResolveCursor();
    void Subscribe();
    void EnterState(State state);
    void ExitState(State state);
    bool ShouldBeIdle() const;
    bool AnyGamepadButtonHeld() const;

    void UpdateCharacterSelect();
    void UpdateChooseMoveTile();
    void UpdateAimThrow();
    void UpdateChooseAbilityTile();
    void UpdateAimAbility();

    // The next or previous ally on its button; true when one of them was pressed.
    bool HandleAllyShortcuts();
    bool TryMoveCursor();
    // A tile choice's step: an ally shortcut, or a cursor move that readies `confirmAction` on the
    // new tile. True when either took this frame's input.
    bool TakeTileChoiceStep(int confirmAction);
    void UseAbilityButton();
    void OpenProfile();
    bool CanUseAbility(PawnHandler* pawn) const;
    int CommonActions(PawnHandler* pawn) const;
    void ShowCursorOnPawn(PawnHandler* pawn, bool highlight);
    void SetCursorToAllPawns();
    void RefreshValidCursorPositions();
    glm::vec2 StartingAimDirection(PawnHandler* pawn) const;
    // The stick aim starts at full power from the pawn's last direction, else the camera's.
    void StartAiming(PawnHandler* pawn);
    void SaveAimDirection(PawnHandler* pawn);
    void UpdateStickAim();
    void SelectPawn(PawnHandler* pawn);

    // Event handlers.
    void OnPawnSelected(PawnHandler* pawn);
    void OnPawnActionFinished(PawnHandler* pawn);
    void OnTeamTurnStarted(Team team);
    void OnTeamTurnPreEnd(Team team);

    std::string _cursorPath;
    engine::Ref<GamepadCursor> _cursor;
    State _state = State::Idle;
    int _validActions = None;
    engine::Ref<PawnHandler> _lastSelectedAlly;
    // The pawn the current state was entered with: leaving the state undoes its work on that pawn.
    engine::Ref<PawnHandler> _statePawn;
    glm::vec2 _currentAimDirection{1.0f, 0.0f};
    float _currentAimPower = 1.0f;
    float _lastAimMagnitude = 0.0f;
    bool _comingFromMenu = false;
    float _lastHandleAimDirectionTime = -1.0f;
    float _startedAimingTime = 0.0f;
    std::map<const PawnHandler*, glm::vec2> _pawnLastAimDirections;

    engine::AnimationCurve _aimB_AimVSInputCurve = engine::AnimationCurve::Linear(0.0f, 0.6f, 1.0f, 2.0f);
    engine::AnimationCurve _aimB_analogueStickMagnatudeCurve = engine::AnimationCurve::Linear(0.25f, 0.5f, 1.0f, 1.0f);
    engine::AnimationCurve _aimB_clampOverTimeCurve = engine::AnimationCurve::Linear(0.0f, 0.5f, 1.0f, 3.0f);
    float _aimB_minSpeed = 0.1f;
    float _aimB_maxSpeed = 0.4f;
    float _aimB_clampOverTimeTimer = 0.2f;

    // A confirmed throw or ability aim is not cancelled again when its state is left.
    bool _aimConfirmed = false;
    // Set while this controller changes the board's selection itself, so its own echo is not heard.
    bool _selecting = false;

    engine::ListenerId _inputModeHook = 0;
    engine::SubscriptionList _whileEnabled;
};

} // namespace virel
