#pragma once
// The player's turn controller for touch screens and mice: presses on the board
// select pawns, move them to highlighted tiles, pick ability targets, aim and
// throw the ball by pulling back from the pawn, and turn the camera by dragging
// across the world. It never changes the board itself: every action goes
// through BoardManager; the aim line is the player input controller's.
#include <map>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/BoardItems/TilePos.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/Core/Throwing/ThrowSettings.h"
#include "game/HelperClasses/FixedSizedQueue.h"
#include "kestrel/core/Service.h"

namespace engine {
class InputControl;
}

namespace virel {

class AimLineRenderer;
class BoardManager;
class IPlayerAimSelect;
class MatchManager;
class PawnHandler;
class TileHandler;

class TouchInputController : public kestrel::Service<TouchInputController> {
public:
    enum class TouchStartState { None = 0, OnUnselectedPawn = 1, OnSelectedPawn = 2, OnTappableTile = 3, OnWorld = 4 };
    enum class AimingState { Nothing = 0, InAimingPose = 1, InAimingPoseHold = 2 };

    // Squared drag distance, as a fraction of the squared screen width, before a press counts as a drag.
    static constexpr float DRAG_START_THRESHOLD = 0.0001f;

    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void SelectCharacter(PawnHandler* pawn);
    void DeselectCharacter(bool comingBackFromBoardManager);
    void StopAiming(bool returnHudToNormal);
    void ShowMovementTiles();
    void HideMovementTiles();

    // Picking through the main camera.
    bool TryGetPawnUnderMouse(PawnHandler*& pawn) const;
    bool TryGetTileUnderMouse(TileHandler*& tile) const;
    glm::vec2 GetInputScreenPos() const;
    glm::vec3 GetInputWorldPos() const;
    // No user-interface layer answers pointer queries yet, so nothing counts as over it.
    // The pointer is over an interface element that takes it (the HUD's buttons), so the board ignores it.
    bool IsPointerOverUIElement() const;
    bool IsSelectionBlocked(PawnHandler* pawn) const;

    // Keyboard helpers for the mouse-and-keyboard scheme; the touch scheme itself calls neither.
    // False (shortcuts allowed) only while the player may act on a still board with no dialogue up.
    static bool ShouldIgnoreKeyboardMatchShortcuts();
    // Tab went down this frame: the next ally after the selected one (wrapping), else the last
    // selected ally, else the team's first pawn.
    static bool HandleAllySelectionShortcut(PawnHandler*& nextAlly, PawnHandler* lastSelectedAlly);

    // The button-based aim of the accessibility settings: full power in the pawn's last direction.
    void OnRequestAccessibleAim();
    void ManualCancelThrow();
    void SetAimDirection();
    void SaveCurrentAimDirection(PawnHandler* pawn);

    bool IsPlayerTurn() const;
    bool CanActionPawns() const { return IsPlayerTurn() && !_movementHappeningOnBoard; }

    PawnHandler* SelectedPawn() const { return _selectedPawn.get(); }
    TouchStartState CurrentTouchStartState() const { return _touchStartState; }
    AimingState CurrentAimingState() const { return _aimingState; }
    bool MovementHappeningOnBoard() const { return _movementHappeningOnBoard; }
    const ThrowAimData& VisibleAimData() const { return _visibleAimData; }
    // The last drawn prediction marked a pawn (a hit or a catch).
    bool AimWillHitAPawn() const { return _aimWillHitAPawn; }
    bool CancelThrowHighlighted() const { return _cancelThrowHighlighted; }
    bool AimingBallWithButtonControl() const { return _selectedPawn && _aimingState == AimingState::InAimingPoseHold; }
    PawnHandler* LastSelectedAlly() const { return _lastSelectedAlly.get(); }
    const ThrowSettings& GetThrowSettings() const { return _throwSettings; }

protected:
    void Register() override;
    void Unregister() override;

private:
    void Subscribe();
    void Unsubscribe();
    void TeamTurnStarted(Team team);
    void OnMovementOnBoardInProgress(bool inProgress);
    void OnPawnSelectedFromBoardManager(PawnHandler* pawn);
    void TryThrowBallOnRelease();
    void BallCharged(PawnHandler* pawn);
    void OnAbilityToggleChanged(bool on);

    bool PressBeganThisFrame() const;
    bool PressReleased() const;
    void HandleTouchStarted();
    void HandleTouchHeld();
    void HandleTouchReleased();
    void HandleReleaseToMove();
    void HandleReleaseForAbility();
    bool CanPickPawnNow() const;
    PawnHandler* GetPawnUnderMouse() const;
    void RefreshAimSelectState();
    float ScreenWidth() const;
    // The finger's point on the floor through the camera of the press (else the current camera).
    glm::vec3 GetPullWorldPos() const;

    // The pull-back aim from the drag start point to the finger's point on the floor.
    ThrowAimData GetAimData(bool setAim);
    void HandleInputDragOnPawn(bool setAim = false);
    void HandleReleaseToShoot();
    void HandleReleaseAimAbility();
    void SetCriticalHintVisible(bool visible);

    engine::Routine MovePawn(TileHandler* tile);
    engine::Routine ThrowBall(ThrowAimData aim);

    // Designer fields.
    Team _teamToControl = Team::Team1;
    Team _teamOpponents = Team::Team2;
    ThrowSettings _throwSettings;
    float _minDistForPawnSelectionSmall = 0.7f;
    float _minDistForPawnSelectionLarge = 1.5f;
    float _dragCameraScale = 200.0f;

    engine::Ref<PawnHandler> _selectedPawn;
    engine::Ref<PawnHandler> _lastSelectedAlly;
    glm::vec3 _startDraggingPoint{0.0f};
    glm::vec2 _previousDraggingScreenPoint{0.0f};
    float _aimStartTime = 0.0f;
    bool _isAimPassedThrowThreshold = false;
    bool _hasAimEverPassedThrowThreshold = false;
    bool _aimLineStarted = false;
    bool _movementTilesVisible = false;
    bool _abilityTilesVisible = false;
    bool _movementHappeningOnBoard = false;
    TouchStartState _touchStartState = TouchStartState::None;
    bool _dragStarted = false;
    IPlayerAimSelect* _activeAimSelectAbility = nullptr;
    bool _selectedPawnCanAimSelect = false;
    float _criticalWindowTimer = 0.0f;
    bool _criticalHintVisible = false;
    ThrowAimData _visibleAimData;
    FixedSizedQueue<ThrowAimData> _aimDataQueue{3};
    bool _aimWillHitAPawn = false;
    bool _cancelThrowHighlighted = false;
    // The camera as it was when the press on a pawn began: the pull is read through it, so a camera
    // that frames the aim never moves the aim under a held finger.
    glm::mat4 _pressInverseViewProjection{1.0f};
    bool _hasPressCamera = false;
    // The key typing "z" on the current layout; kept for the keyboard scheme, unused by touch.
    engine::InputControl* _undoKey = nullptr;
    std::map<const PawnHandler*, float> _pawnLastAimDirections;
    float _currentAimDirection = 0.0f;
    AimingState _aimingState = AimingState::Nothing;

    // The services subscribed to, so leaving them is safe once they are gone.
    engine::Ref<BoardManager> _subscribedBoard;
    engine::Ref<MatchManager> _subscribedMatch;
    engine::ListenerId _inputModeHook = 0;
};

} // namespace virel
