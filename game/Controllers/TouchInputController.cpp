/*
 * Turns one pointer, touch or mouse, into pawn selection, moves, ability picks, camera turns and
 * pull-back throws. Update sorts a press into started, held or released; the start records what
 * was pressed in _touchStartState, and the later steps branch on it. _aimingState tells whether an
 * aim is absent, follows the drag, or is held until a button confirms it. Releases start the
 * MovePawn and ThrowBall routines, which drop the selection and restore it if points remain.
 * Board, match and button events enter through the same methods, so StopAiming and
 * DeselectCharacter tolerate repeated calls.
 */
#include "game/Controllers/TouchInputController.h"

#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/input/Touchscreen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "game/Audio/AudioManager.h"
#include "game/Controllers/AimLineRenderer.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/Controllers/PlayerInputController.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/Abilities/ICharacterSelectionBlocker.h"
#include "game/Core/Abilities/IPlayerAimSelect.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Tutorial/TutorialManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Core/Throwing/BallThrowResult.h"
#include "game/MetaGame/SettingsPref.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/UI/Match/MatchHudCanvas.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(TouchInputController);

namespace {

// Sounds are optional: a scene without the audio manager plays none.
AudioManager* Sound() {
    return kestrel::Service<AudioManager>::IsValid() ? kestrel::Service<AudioManager>::Instance() : nullptr;
}

BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}

MatchManager* Match() {
    return kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
}

TeamManager* Teams() {
    return kestrel::Service<TeamManager>::IsValid() ? kestrel::Service<TeamManager>::Instance() : nullptr;
}

PlayerInputController* PlayerInput() {
    return kestrel::Service<PlayerInputController>::IsValid() ? kestrel::Service<PlayerInputController>::Instance()
                                                                : nullptr;
}

// The line is looked up and kept by PlayerInputController, so this is null when either that
// service or the line is absent.
AimLineRenderer* AimLine() {
    PlayerInputController* input = PlayerInput();
    return input != nullptr ? input->GetAimLineRenderer() : nullptr;
}

// The match HUD, when the interface is loaded: the throw-cancel zone lives there.
MatchHudCanvas* Hud() {
    if (!kestrel::Service<CanvasManager>::IsValid()) {
        return nullptr;
    }
    return dynamic_cast<MatchHudCanvas*>(kestrel::Service<CanvasManager>::Instance()->MatchHudCanvas());
}

bool AnythingMovingOnBoard() {
    BoardManager* board = Board();
    // No board counts as nothing moving, which lets the WaitWhile in the routines end if the board
    // goes away.
    return board != nullptr && board->MovementOnBoardInProgress();
}

template <typename T>
T* FindInParents(engine::GameObject* object) {
    // The search begins at the object itself and climbs, so a collider on a child still leads to
    // the pawn or tile that owns it.
    for (engine::Transform* t = object != nullptr ? object->transform() : nullptr; t != nullptr; t = t->parent()) {
        if (T* found = t->gameObject()->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

void TouchInputController::Serialize(engine::Archive& archive) {
    int teamToControl = static_cast<int>(_teamToControl);
    int teamOpponents = static_cast<int>(_teamOpponents);
    archive.Field("_teamToControl", teamToControl);
    archive.Field("_teamOpponents", teamOpponents);
    archive.Field("_minDistForPawnSelectionSmall", _minDistForPawnSelectionSmall);
    archive.Field("_minDistForPawnSelectionLarge", _minDistForPawnSelectionLarge);
    archive.Field("_dragCameraScale", _dragCameraScale);
    if (archive.IsWriting()) {
        (*archive.output())["_throwSettings"] = engine::ToJsonValue(_throwSettings);
        return;
    }
    // Unexpected numbers fall back to a default side: a stored 7 in both fields gives Team1 to
    // control and Team2 as opponents.
    _teamToControl = teamToControl == 1 ? Team::Team2 : Team::Team1;
    _teamOpponents = teamOpponents == 0 ? Team::Team1 : Team::Team2;
    const engine::Json* fields = archive.input();
    if (fields != nullptr && fields->is_object()) {
        if (const auto it = fields->find("_throwSettings"); it != fields->end()) {
            _throwSettings = ThrowSettings::FromField(*it, archive.context());
        }
    }
}

void TouchInputController::Register() {
    Service<TouchInputController>::Register();
    // The input mode decides which player controller runs; this edition never enters gamepad mode.
    _inputModeHook = VirelInput::InputDeviceModeChanged().Add(this, [this] {
        SetEnabled(!VirelInput::InGamepadMode());
    });
    // The hook above hears only later changes, so the current mode is applied once here.
    SetEnabled(!VirelInput::InGamepadMode());
}

void TouchInputController::Start() {
    // At least one slot is kept, even when the setting is zero or negative.
    _aimDataQueue.SetSize(std::max(1, _throwSettings.NumberOfFramesToCacheThrowData));
}

void TouchInputController::Unregister() {
    Service<TouchInputController>::Unregister();
    VirelInput::InputDeviceModeChanged().Remove(_inputModeHook);
    _inputModeHook = 0;
}

void TouchInputController::OnEnable() {
    if (engine::Touchscreen::current() != nullptr) {
        VirelInput::EnhancedTouchSupportEnable();
    }
    Subscribe();
    engine::Keyboard* keyboard = engine::Keyboard::current();
    _undoKey = keyboard != nullptr ? keyboard->FindKeyOnCurrentKeyboardLayout("z") : nullptr;
}

void TouchInputController::OnDisable() {
    // The aim is stopped while the events are still connected and the selection still stands,
    // because StopAiming needs the selected pawn to reset its pose and hint.
    StopAiming(true);
    // The board's selection survives a switch of controllers.
    BoardManager* board = Board();
    // Taken before the deselect, which clears the board's selection as well. The pointer is plain,
    // so it is tested for life before it is handed back.
    PawnHandler* boardSelection = board != nullptr ? board->SelectedPawn() : nullptr;
    DeselectCharacter(false);
    if (board != nullptr && boardSelection != nullptr && engine::IsAlive(boardSelection)) {
        board->SetSelectedCharacter(boardSelection);
    }
    if (engine::Touchscreen::current() != nullptr) {
        VirelInput::EnhancedTouchSupportDisable();
    }
    Unsubscribe();
}

// The match and the board are remembered as they are subscribed to, so that Unsubscribe detaches
// from those same objects even if the services have changed by then. The static events need no
// such record.
void TouchInputController::Subscribe() {
    if (MatchManager* match = Match()) {
        _subscribedMatch = match;
        match->OnTeamTurnStarted.Add(this, [this](Team team, bool, bool) { TeamTurnStarted(team); });
    }
    if (BoardManager* board = Board()) {
        _subscribedBoard = board;
        board->OnUndo.Add(this, [this] { ShowMovementTiles(); });
        board->OnMovementOnBoardInProgress.Add(this, [this](bool inProgress) { OnMovementOnBoardInProgress(inProgress); });
        board->OnPawnSelected.Add(this, [this](PawnHandler* pawn) { OnPawnSelectedFromBoardManager(pawn); });
        board->OnHighlightAbilityTiles.Add(this, [this] { _abilityTilesVisible = true; });
    }
    PlayerInputController::ThrowBallRequested.Add(this, [this] { TryThrowBallOnRelease(); });
    PlayerInputController::DeselectCharacterRequested.Add(this, [this] { DeselectCharacter(false); });
    PlayerInputController::CancelThrowRequested.Add(this, [this] { ManualCancelThrow(); });
    PlayerInputController::BeginAccessibleAim.Add(this, [this] { OnRequestAccessibleAim(); });
    AbilityEvents::BallCharged.Add(this, [this](PawnHandler* pawn) { BallCharged(pawn); });
    AbilityEvents::AbilityToggleChanged.Add(this, [this](bool on) { OnAbilityToggleChanged(on); });
}

void TouchInputController::Unsubscribe() {
    // The Ref reads as null once its object is destroyed, so nothing is removed from a dead match
    // or board.
    if (MatchManager* match = _subscribedMatch.get()) {
        match->OnTeamTurnStarted.RemoveAll(this);
    }
    if (BoardManager* board = _subscribedBoard.get()) {
        board->OnUndo.RemoveAll(this);
        board->OnMovementOnBoardInProgress.RemoveAll(this);
        board->OnPawnSelected.RemoveAll(this);
        board->OnHighlightAbilityTiles.RemoveAll(this);
    }
    _subscribedMatch = nullptr;
    _subscribedBoard = nullptr;
    PlayerInputController::ThrowBallRequested.RemoveAll(this);
    PlayerInputController::DeselectCharacterRequested.RemoveAll(this);
    PlayerInputController::CancelThrowRequested.RemoveAll(this);
    PlayerInputController::BeginAccessibleAim.RemoveAll(this);
    AbilityEvents::BallCharged.RemoveAll(this);
    AbilityEvents::AbilityToggleChanged.RemoveAll(this);
}

// ---- Event handlers ----------------------------------------------------------------------------

void TouchInputController::TeamTurnStarted(Team team) {
    // At the start of the controlled side's turn the old selection is just forgotten, with no call
    // to the board. When another side starts, a remaining selection goes through the full
    // deselect, which also ends an aim and clears the tiles.
    if (team == _teamToControl) {
        _selectedPawn = nullptr;
        _isAimPassedThrowThreshold = false;
        _hasAimEverPassedThrowThreshold = false;
    } else if (_selectedPawn) {
        DeselectCharacter(false);
    }
}

void TouchInputController::OnMovementOnBoardInProgress(bool inProgress) {
    if (!inProgress) {
        ShowMovementTiles();
    }
    PawnHandler* selected = _selectedPawn.get();
    // ShowMovementTiles does nothing for a pawn without points, so highlights left from before its
    // last action are cleared here.
    if (selected != nullptr && selected->PawnTeam == _teamToControl && selected->AP() == 0) {
        if (BoardManager* board = Board()) {
            board->ClearAllTileHighlights();
        }
        _movementTilesVisible = false;
        _abilityTilesVisible = false;
    }
}

void TouchInputController::OnPawnSelectedFromBoardManager(PawnHandler* pawn) {
    if (pawn == nullptr) {
        // The change came from the board, so passing true keeps DeselectCharacter from sending it
        // back.
        DeselectCharacter(true);
    } else if (pawn->PawnTeam == Team::Team1) {
        _lastSelectedAlly = pawn;
    }
}

void TouchInputController::TryThrowBallOnRelease() {
    // An active aim ability takes the request first; the ball is thrown only when there is none.
    if (_activeAimSelectAbility != nullptr) {
        HandleReleaseAimAbility();
    } else if (_selectedPawn && _selectedPawn->CanThrowBall()) {
        HandleReleaseToShoot();
    }
}

void TouchInputController::BallCharged(PawnHandler* pawn) {
    if (pawn != nullptr && pawn->AP() == 0) {
        DeselectCharacter(false);
    }
}

void TouchInputController::OnAbilityToggleChanged(bool on) {
    if (!IsPlayerTurn()) {
        return;
    }
    if (on) {
        // Walking tiles and ability aiming exclude each other. Button controls have no drag to
        // begin the aim, so switching on an aim ability starts it at once.
        HideMovementTiles();
        IPlayerAimSelect* aimSelect = nullptr;
        PlayerInputController* input = PlayerInput();
        if (SettingsPref::ThrowControlType() == ThrowControlType::Buttons && input != nullptr &&
            input->CanSelectedPawnAimSelect(aimSelect)) {
            OnRequestAccessibleAim();
        }
    } else if (!AnythingMovingOnBoard()) {
        ShowMovementTiles();
    }
}

void TouchInputController::OnRequestAccessibleAim() {
    BoardManager* board = Board();
    // This controller may have dropped its pawn while the board still has one selected, so the
    // board's choice is adopted.
    if (!_selectedPawn && board != nullptr && board->SelectedPawn() != nullptr) {
        _selectedPawn = board->SelectedPawn();
    }
    if (!_selectedPawn) {
        return;
    }
    // Puts the state where a finished drag with button controls would leave it. The hold must be
    // set before HandleInputDragOnPawn, which otherwise switches to the dragging pose. The next
    // Update, with no press down, treats this as a release, and the button branch there keeps the
    // hold.
    _aimingState = AimingState::InAimingPoseHold;
    _touchStartState = TouchStartState::OnSelectedPawn;
    _isAimPassedThrowThreshold = true;
    _hasAimEverPassedThrowThreshold = true;
    // Comes before the drag call, which chooses between the ability aim and the ball aim by what
    // is found here.
    RefreshAimSelectState();
    SetAimDirection();
    HandleInputDragOnPawn(true);
}

void TouchInputController::ManualCancelThrow() {
    BoardManager* board = Board();
    // The angle is saved so that the next button aim of this pawn starts where this one ended.
    SaveCurrentAimDirection(board != nullptr ? board->SelectedPawn() : nullptr);
    _cancelThrowHighlighted = false;
    if (AudioManager* sound = Sound()) {
        sound->PlayThrowCancelHighlightedSound();
    }
    // StopAiming cancels the active ability, so the ability pointer may be cleared only
    // afterwards.
    StopAiming(true);
    ShowMovementTiles();
    _activeAimSelectAbility = nullptr;
    _selectedPawnCanAimSelect = false;
    if (MatchHudCanvas* hud = Hud()) {
        hud->HighlightCancelZone(true);
    }
}

void TouchInputController::SaveCurrentAimDirection(PawnHandler* pawn) {
    if (pawn != nullptr) {
        _pawnLastAimDirections[pawn] = _currentAimDirection;
    }
}

void TouchInputController::SetAimDirection() {
    PawnHandler* pawn = _selectedPawn.get();
    if (pawn != nullptr) {
        // A pawn that has aimed before resumes its last angle; otherwise the aim starts along the
        // camera's heading on the ground.
        if (const auto it = _pawnLastAimDirections.find(pawn); it != _pawnLastAimDirections.end()) {
            _currentAimDirection = it->second;
            return;
        }
    }
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return;
    }
    const glm::vec3 forward = camera->transform()->forward();
    const glm::vec2 flat(forward.x, forward.z);
    // A camera looking straight down has no ground heading, so the old angle stands. One looking
    // along positive z gives atan2(1, 0), a quarter turn from the x axis.
    if (glm::length(flat) > 0.00001f) {
        _currentAimDirection = std::atan2(flat.y, flat.x);
    }
}

// ---- Keyboard helpers --------------------------------------------------------------------------

bool TouchInputController::ShouldIgnoreKeyboardMatchShortcuts() {
    MatchManager* match = Match();
    // The null tests come first because the later terms use the match pointer.
    if (engine::Keyboard::current() == nullptr || match == nullptr || Board() == nullptr || Teams() == nullptr ||
        !VirelInput::CanUseMatchControls() || VirelInput::ShouldDisableInput() ||
        match->CurrentActiveTeam() != Team::Team1 || match->RunningIntroRoutine || match->RunningOutroRoutine ||
        match->IsTurnChangeInProgress || AnythingMovingOnBoard()) {
        return true;
    }
    if (kestrel::Service<CanvasManager>::IsValid()) {
        GameScreenCanvas* narrative = kestrel::Service<CanvasManager>::Instance()->NarrativeCanvas();
        if (narrative != nullptr && narrative->gameObject()->activeInHierarchy()) {
            return true;
        }
    }
    return false;
}

bool TouchInputController::HandleAllySelectionShortcut(PawnHandler*& nextAlly, PawnHandler* lastSelectedAlly) {
    nextAlly = nullptr;
    TeamManager* teams = Teams();
    engine::Keyboard* keyboard = engine::Keyboard::current();
    if (teams == nullptr || keyboard == nullptr) {
        return false;
    }
    const std::vector<PawnHandler*> allies = teams->GetTeamList(Team::Team1);
    engine::InputControl* tab = keyboard->key(engine::Key::Tab);
    if (allies.empty() || tab == nullptr || !tab->wasPressedThisFrame()) {
        return false;
    }
    BoardManager* board = Board();
    PawnHandler* selected = board != nullptr ? board->SelectedPawn() : nullptr;
    // With no own pawn selected, Tab goes back to the last ally, or to the first in the list if
    // there was none.
    if (selected == nullptr || selected->PawnTeam != Team::Team1) {
        nextAlly = lastSelectedAlly != nullptr ? lastSelectedAlly : allies.front();
    } else {
        const auto it = std::find(allies.begin(), allies.end(), selected);
        // Steps to the next ally and wraps: in a list A, B, C, Tab leads from B to C and from C to
        // A. A selected pawn that is not in the list stays selected.
        nextAlly = it == allies.end() ? selected : (std::next(it) == allies.end() ? allies.front() : *std::next(it));
    }
    return nextAlly != nullptr;
}

// ---- Derived state -----------------------------------------------------------------------------

bool TouchInputController::IsPlayerTurn() const {
    MatchManager* match = Match();
    return match != nullptr && match->CurrentActiveTeam() == Team::Team1;
}

bool TouchInputController::IsSelectionBlocked(PawnHandler* pawn) const {
    ICharacterSelectionBlocker* blocker = nullptr;
    // Null or a pawn without a blocking ability is not blocked, so picking works when nothing is
    // selected.
    return pawn != nullptr && pawn->TryGetAbilityComponent(blocker) && blocker->ShouldIgnoreCharacterSelection();
}

float TouchInputController::ScreenWidth() const {
    engine::Camera* camera = engine::Camera::main();
    const int width = camera != nullptr ? camera->pixelWidth() : 0;
    // The fallback keeps callers from dividing by zero and equals the reference width that
    // HandleTouchHeld scales to.
    return width > 0 ? static_cast<float>(width) : 1920.0f;
}

// ---- Reading the devices -----------------------------------------------------------------------

bool TouchInputController::PressBeganThisFrame() const {
    // A press under way cannot begin again, and one over the interface is left to the interface.
    if (_touchStartState != TouchStartState::None || IsPointerOverUIElement()) {
        return false;
    }
    if (engine::Mouse* mouse = engine::Mouse::current(); mouse != nullptr && mouse->leftButton()->wasPressedThisFrame()) {
        return true;
    }
    if (engine::Touchscreen* touch = engine::Touchscreen::current()) {
        const engine::TouchPhase phase = touch->primaryTouchState().phase;
        // Moved is accepted too, so a touch whose Began phase was not seen in any frame still
        // starts a press.
        return phase == engine::TouchPhase::Began || phase == engine::TouchPhase::Moved;
    }
    return false;
}

// Both devices have to be up. With neither present the answer is true, so a press cannot hang
// after its device disappears.
bool TouchInputController::PressReleased() const {
    engine::Touchscreen* touch = engine::Touchscreen::current();
    if (touch != nullptr && touch->primaryTouchState().isInProgress()) {
        return false;
    }
    engine::Mouse* mouse = engine::Mouse::current();
    return mouse == nullptr || !mouse->leftButton()->isPressed();
}

bool TouchInputController::IsPointerOverUIElement() const {
    const engine::EventSystem* events = engine::EventSystem::current();
    // Without a device there is no position to test, and asking for one would log an error on each
    // frame.
    if (events == nullptr || (engine::Mouse::current() == nullptr && engine::Touchscreen::current() == nullptr)) {
        return false;
    }
    return events->IsScreenPointOverInterface(GetInputScreenPos());
}

glm::vec2 TouchInputController::GetInputScreenPos() const {
    // A touch in progress speaks first; a mouse-only machine reads the mouse.
    engine::Touchscreen* touch = engine::Touchscreen::current();
    engine::Mouse* mouse = engine::Mouse::current();
    if (touch != nullptr && (mouse == nullptr || touch->primaryTouchState().isInProgress())) {
        return touch->primaryTouchState().position;
    }
    if (mouse != nullptr) {
        return mouse->position()->ReadVector2();
    }
    engine::Debug::LogError("Trying to read input screen pos without an active input device");
    return glm::vec2(0.0f);
}

glm::vec3 TouchInputController::GetInputWorldPos() const {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return glm::vec3(0.0f);
    }
    const glm::vec2 screen = GetInputScreenPos();
    const engine::Ray ray = camera->ScreenPointToRay(glm::vec3(screen, 0.0f));
    // A ray level with the ground never meets it, and a negative distance lies behind the camera.
    // Both give the world origin, so callers cannot tell a miss from a hit at (0, 0, 0).
    if (std::abs(ray.direction.y) < 1e-6f) {
        return glm::vec3(0.0f);
    }
    // Distance along the ray to the plane y = 0: from height 10 with a downward slope of -0.5 it
    // is 20.
    const float distance = -ray.origin.y / ray.direction.y;
    if (distance < 0.0f) {
        return glm::vec3(0.0f);
    }
    return ray.origin + ray.direction * distance;
}

// Projects the pointer through the camera as it stood when the press began, so that a camera
// moving during the drag does not change the measured pull. Without a stored camera it falls back
// to the live one.
glm::vec3 TouchInputController::GetPullWorldPos() const {
    engine::Camera* camera = engine::Camera::main();
    if (!_hasPressCamera || camera == nullptr) {
        return GetInputWorldPos();
    }
    const glm::vec3 viewport = camera->ScreenToViewportPoint(glm::vec3(GetInputScreenPos(), 0.0f));
    // Viewport 0 to 1 becomes -1 to 1, so the middle of the screen is (0, 0). The current camera
    // serves only to normalise the pointer.
    const glm::vec2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    glm::vec4 nearPoint = _pressInverseViewProjection * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = _pressInverseViewProjection * glm::vec4(ndc, 1.0f, 1.0f);
    if (std::abs(nearPoint.w) < 1e-9f || std::abs(farPoint.w) < 1e-9f) {
        return GetInputWorldPos();
    }
    // Dividing by w undoes the perspective, and the two depths give a ray from the near to the far
    // plane. The distance below is therefore a multiple of that span and not a length in world
    // units.
    const glm::vec3 origin = glm::vec3(nearPoint) / nearPoint.w;
    const glm::vec3 direction = glm::vec3(farPoint) / farPoint.w - origin;
    if (std::abs(direction.y) < 1e-6f) {
        return glm::vec3(0.0f);
    }
    const float distance = -origin.y / direction.y;
    return distance < 0.0f ? glm::vec3(0.0f) : origin + direction * distance;
}

bool TouchInputController::TryGetTileUnderMouse(TileHandler*& tile) const {
    tile = nullptr;
    BoardManager* board = Board();
    engine::Camera* camera = engine::Camera::main();
    if (board == nullptr || camera == nullptr) {
        return false;
    }
    const engine::Ray ray = camera->ScreenPointToRay(glm::vec3(GetInputScreenPos(), 0.0f));
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(ray.origin, ray.direction, hit, std::numeric_limits<float>::infinity(),
                                 board->FloorLayerMask()) &&
        hit.collider) {
        tile = FindInParents<TileHandler>(hit.collider->gameObject());
        if (tile != nullptr) {
            return true;
        }
    }
    // Tiles without floor colliders are found on the grid under the finger.
    const glm::vec3 world = GetInputWorldPos();
    // Tiles are centred on whole numbers, so half is added before rounding down: 2.4 gives 2 and
    // 2.5 gives 3. Rounding down also turns -0.6 into -1, which the range check rejects, where a
    // plain cast would give 0.
    const TilePos pos{static_cast<int>(std::floor(world.x + 0.5f)), static_cast<int>(std::floor(world.z + 0.5f))};
    if (pos.x < 0 || pos.y < 0 || pos.x >= BoardManager::BOARD_SIZE || pos.y >= BoardManager::BOARD_SIZE) {
        return false;
    }
    tile = board->GetTileHandler(pos);
    return tile != nullptr;
}

PawnHandler* TouchInputController::GetPawnUnderMouse() const {
    BoardManager* board = Board();
    engine::Camera* camera = engine::Camera::main();
    // A direct hit on a selection collider wins; the distance search below is for presses that
    // miss them.
    if (board != nullptr && camera != nullptr) {
        const engine::Ray ray = camera->ScreenPointToRay(glm::vec3(GetInputScreenPos(), 0.0f));
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(ray.origin, ray.direction, hit, std::numeric_limits<float>::infinity(),
                                     board->SelectionColliderLayerMask()) &&
            hit.collider) {
            if (PawnHandler* pawn = FindInParents<PawnHandler>(hit.collider->gameObject())) {
                return pawn;
            }
        }
    }
    TeamManager* teams = Teams();
    if (teams == nullptr) {
        return nullptr;
    }
    const glm::vec3 world = GetInputWorldPos();
    PawnHandler* nearest = nullptr;
    float nearestSq = std::numeric_limits<float>::infinity();
    for (Team team : {_teamToControl, _teamOpponents}) {
        for (PawnHandler* pawn : teams->GetTeamList(team)) {
            if (pawn == nullptr) {
                continue;
            }
            const glm::vec3 d = pawn->transform()->position() - world;
            const float sq = glm::dot(d, d);
            if (sq < nearestSq) {
                nearestSq = sq;
                nearest = pawn;
            }
        }
    }
    if (nearest == nullptr) {
        return nullptr;
    }
    // The large radius applies when nothing is selected or the nearest pawn is the selected one.
    // Another pawn must be inside the small one, so that a tap meant for a tile near it does not
    // switch the selection.
    const float radius = (!_selectedPawn || nearest == _selectedPawn.get()) ? _minDistForPawnSelectionLarge
                                                                          : _minDistForPawnSelectionSmall;
    // Squares are compared to save a root: at distance 0.5 and radius 0.6, 0.25 is below 0.36 and
    // the pawn is taken.
    return nearestSq < radius * radius ? nearest : nullptr;
}

bool TouchInputController::TryGetPawnUnderMouse(PawnHandler*& pawn) const {
    pawn = GetPawnUnderMouse();
    // An unselectable pawn counts as no pawn, and no other one near it is tried.
    if (pawn != nullptr && pawn->IsUnselectable) {
        pawn = nullptr;
    }
    return pawn != nullptr;
}

// ---- The per-frame step ------------------------------------------------------------------------

void TouchInputController::Update() {
    // No step runs while input is disabled, so a press under way keeps its state until input
    // returns.
    if (VirelInput::ShouldDisableInput()) {
        return;
    }
    if (PressBeganThisFrame()) {
        HandleTouchStarted();
    } else if (_touchStartState != TouchStartState::None && PressReleased()) {
        HandleTouchReleased();
    } else if (_touchStartState != TouchStartState::None) {
        HandleTouchHeld();
    }
    // Keeps the critical cycle running for an aim that waits for its button. During a drag
    // HandleTouchHeld advances the timer already, and doing so here as well would run it twice in
    // a frame.
    if (_selectedPawn && _aimingState == AimingState::InAimingPoseHold && !_dragStarted) {
        PlayerInputController::UpdateCriticalThrowTimer(_selectedPawn.get(), _throwSettings, _visibleAimData.Power,
                                                        _criticalWindowTimer);
    }
}

bool TouchInputController::CanPickPawnNow() const {
    // During a held aim a press adjusts that aim, so no pawn can be picked.
    if (_aimingState == AimingState::InAimingPoseHold) {
        return false;
    }
    MatchManager* match = Match();
    if (match == nullptr) {
        return false;
    }
    // In the intro a pawn may be picked whoever's turn it is; in the match only in the controlled
    // side's turn and not while turns change.
    const bool stateAllows = match->CurrentState() == MatchManager::State::Intro ||
                             (match->CurrentState() == MatchManager::State::Match &&
                              match->CurrentActiveTeam() == _teamToControl && !match->IsTurnChangeInProgress);
    return stateAllows && !IsSelectionBlocked(_selectedPawn.get());
}

void TouchInputController::HandleTouchStarted() {
    _previousDraggingScreenPoint = GetInputScreenPos();
    _dragStarted = false;
    // While pieces move, a press counts as one on the world: it can turn the camera but not pick a
    // pawn or tile.
    if (_movementHappeningOnBoard || AnythingMovingOnBoard()) {
        _touchStartState = TouchStartState::OnWorld;
        return;
    }
    PawnHandler* pawn = nullptr;
    if (CanPickPawnNow() && TryGetPawnUnderMouse(pawn)) {
        // A new pawn is selected on the press and not on the release, so a single drag can select
        // and aim. The state set here tells the release that the tap has nothing more to do.
        if (pawn != _selectedPawn.get()) {
            DeselectCharacter(false);
            SelectCharacter(pawn);
            _touchStartState = TouchStartState::OnUnselectedPawn;
        } else {
            _touchStartState = TouchStartState::OnSelectedPawn;
        }
        _startDraggingPoint = pawn->transform()->position();
        _aimStartTime = engine::Time::unscaledTime();
        if (engine::Camera* camera = engine::Camera::main()) {
            // Stored for GetPullWorldPos and valid until the release clears the flag.
            _pressInverseViewProjection = glm::inverse(camera->projectionMatrix() * camera->worldToCameraMatrix());
            _hasPressCamera = true;
        }
        _isAimPassedThrowThreshold = false;
        _hasAimEverPassedThrowThreshold = false;
        _aimLineStarted = false;
        // The pawn may have been selected already, in which case SelectCharacter did not run and
        // its toggle may have changed since.
        RefreshAimSelectState();
        return;
    }
    // A press anywhere re-aims a held throw at once. The drag flag is still false here, so a short
    // pull does not cancel the aim.
    if (_aimingState == AimingState::InAimingPoseHold) {
        _touchStartState = TouchStartState::OnSelectedPawn;
        HandleInputDragOnPawn();
        return;
    }
    TileHandler* tile = nullptr;
    // A walking tile counts only while the walking tiles are shown, but an ability tile by its own
    // highlight alone.
    if (_selectedPawn && TryGetTileUnderMouse(tile) &&
        ((tile->CurrentlyHighligtedForMovement() && _movementTilesVisible) || tile->CurrentlyHighlightedForAbility())) {
        _touchStartState = TouchStartState::OnTappableTile;
        return;
    }
    _touchStartState = TouchStartState::OnWorld;
}

void TouchInputController::HandleTouchHeld() {
    const glm::vec2 screen = GetInputScreenPos();
    const glm::vec2 d = screen - _previousDraggingScreenPoint;
    const float w = ScreenWidth();
    const float dSq = glm::dot(d, d);
    if (!_dragStarted) {
        // The limit is a squared share of the screen width: 10 pixels on a width of 1000 give
        // 0.0001. The earlier point is not moved until the limit is passed, so slow movement adds
        // up.
        if (dSq / (w * w) < DRAG_START_THRESHOLD) {
            return;
        }
        _dragStarted = true;
    }
    PawnHandler* pawn = _selectedPawn.get();
    const bool onPawn =
        _touchStartState == TouchStartState::OnUnselectedPawn || _touchStartState == TouchStartState::OnSelectedPawn;
    if (onPawn && pawn != nullptr && pawn->PawnTeam == _teamToControl && CanActionPawns() &&
        (pawn->CanThrowBall() || _selectedPawnCanAimSelect)) {
        const float recalc = _throwSettings.MinMovementBeforeRecalculationTouch;
        // Movement is scaled to a width of 1920 so the setting means the same on each screen: 10
        // pixels on a width of 960 count as 20.
        if (dSq * (1920.0f * 1920.0f) / (w * w) > recalc * recalc) {
            HandleInputDragOnPawn();
        }
        if (_aimingState != AimingState::Nothing) {
            // Queued on each dragged frame, even when the aim was not recalculated, so the cache
            // spans frames and not changes.
            _aimDataQueue.Enqueue(_visibleAimData);
        }
        PlayerInputController::UpdateCriticalThrowTimer(_selectedPawn.get(), _throwSettings, _visibleAimData.Power,
                                                        _criticalWindowTimer);
        _previousDraggingScreenPoint = screen;
        return;
    }
    // No camera-control setting exists yet, so the default scheme (drag turns the camera) applies.
    if (_touchStartState != TouchStartState::OnTappableTile && kestrel::Service<CameraController>::IsValid()) {
        // Dividing by the width makes a swipe across half the screen turn the camera equally far
        // at each resolution.
        kestrel::Service<CameraController>::Instance()->RotateCamera(_dragCameraScale * (d.x / w));
    }
    _previousDraggingScreenPoint = screen;
}

void TouchInputController::HandleTouchReleased() {
    const bool onPawn =
        _touchStartState == TouchStartState::OnUnselectedPawn || _touchStartState == TouchStartState::OnSelectedPawn;
    PawnHandler* pawn = _selectedPawn.get();
    MatchHudCanvas* hud = Hud();
    const glm::vec2 screen = GetInputScreenPos();
    // Once an aim has passed the cancel distance in this press, the release belongs to that aim,
    // even if the pull has shrunk since.
    if (onPawn && _hasAimEverPassedThrowThreshold) {
        // The cancel zone is tested before the throw, so a strong pull released there still throws
        // nothing.
        if (hud != nullptr && hud->IsPointInsideCancelZone(screen.x, screen.y)) {
            hud->SetThrowAimTransparency(false);
            StopAiming(true);
            _activeAimSelectAbility = nullptr;
            _selectedPawnCanAimSelect = false;
            ShowMovementTiles();
            if (AudioManager* sound = Sound()) {
                sound->PlayThrowCancelledSound();
            }
            if (kestrel::Service<TutorialManager>::IsValid()) {
                kestrel::Service<TutorialManager>::Instance()->NotifyThrowCancelled();
            }
        } else if (_isAimPassedThrowThreshold) {
            const bool hitOrAbility = _aimWillHitAPawn || _activeAimSelectAbility != nullptr;
            // An aim at a pawn or with an ability has its own minimum time. If it were 0.3
            // seconds, a release after 0.2 would be refused. The clock is unscaled, so slowed game
            // time does not lengthen the wait.
            const float minTime = hitOrAbility ? _throwSettings.minAimTimeWithHit : _throwSettings.minAimTimeWithoutHit;
            const bool buttons = SettingsPref::ThrowControlType() == ThrowControlType::Buttons;
            if (!buttons && engine::Time::unscaledTime() - _aimStartTime < minTime) {
                StopAiming(true);
                ShowMovementTiles();
                if (AudioManager* sound = Sound()) {
                    sound->PlayThrowCancelledSound();
                }
                // A flick is refused on purpose; say so, or it looks like the throw was lost.
                if (hud != nullptr) {
                    hud->ShowHintMessage(MatchHudCanvas::Text("hud_hold_longer"));
                }
            } else if (_activeAimSelectAbility != nullptr) {
                // With button controls, lifting the finger only fixes the aim;
                // TryThrowBallOnRelease finishes it when the button is pressed.
                if (buttons) {
                    _aimingState = AimingState::InAimingPoseHold;
                } else {
                    HandleReleaseAimAbility();
                }
            } else if (pawn != nullptr && pawn->CanThrowBall()) {
                if (buttons) {
                    _aimingState = AimingState::InAimingPoseHold;
                } else {
                    HandleReleaseToShoot();
                }
            } else {
                DeselectCharacter(false);
            }
        } else if (pawn != nullptr && pawn->PawnTeam == _teamToControl && pawn->AP() > 0) {
            if (kestrel::Service<TutorialManager>::IsValid()) {
                kestrel::Service<TutorialManager>::Instance()->NotifyThrowCancelled();
            }
            if (_activeAimSelectAbility != nullptr) {
                _activeAimSelectAbility->CancelAim();
                _activeAimSelectAbility = nullptr;
                _selectedPawnCanAimSelect = false;
                pawn->StopAbilityAim();
            }
            ShowMovementTiles();
        }
    } else if (_touchStartState == TouchStartState::OnUnselectedPawn) {
        // Selecting was the whole tap.
    } else if (_touchStartState == TouchStartState::OnSelectedPawn ||
               _touchStartState == TouchStartState::OnTappableTile) {
        // A held aim must not turn into a walk. Without an aim, visible walking tiles make the tap
        // a move, and otherwise it is an ability pick.
        if (_selectedPawn && _aimingState == AimingState::Nothing) {
            if (_movementTilesVisible) {
                HandleReleaseToMove();
            } else {
                HandleReleaseForAbility();
            }
        }
    } else if (_touchStartState == TouchStartState::OnWorld && !_dragStarted) {
        const bool hadSelection = static_cast<bool>(_selectedPawn);
        DeselectCharacter(false);
        if (hadSelection && kestrel::Service<TutorialManager>::IsValid()) {
            kestrel::Service<TutorialManager>::Instance()->NotifyDeselectByClickingOnWorld();
        }
    }
    _touchStartState = TouchStartState::None;
    _dragStarted = false;
    _hasPressCamera = false;
    // A held aim keeps its started mark, because StopAiming uses it to know that the line and the
    // hint still have to be hidden.
    if (_aimingState != AimingState::InAimingPoseHold) {
        _aimLineStarted = false;
        // A press that left the aim over the zone or under the cancel distance must not leave the
        // buttons faded out.
        if (hud != nullptr) {
            hud->SetThrowAimTransparency(false);
        }
    }
    // Aims cached in this press must not feed a later throw; a button throw then finds the queue
    // empty and uses the visible aim.
    _aimDataQueue.Clear();
}

void TouchInputController::HandleReleaseToMove() {
    TileHandler* tile = nullptr;
    if (!TryGetTileUnderMouse(tile)) {
        DeselectCharacter(false);
        return;
    }
    PawnHandler* pawn = _selectedPawn.get();
    // A tap on the pawn's own tile is no move and keeps the selection, while a tile that is not
    // highlighted drops it.
    if (pawn != nullptr && tile->MapPos() == pawn->MapPos()) {
        return;
    }
    if (tile->CurrentlyHighligtedForMovement()) {
        StartCoroutine(MovePawn(tile));
        tile->BlinkHighlightedTile();
        return;
    }
    DeselectCharacter(false);
}

void TouchInputController::HandleReleaseForAbility() {
    BoardManager* board = Board();
    if (board == nullptr) {
        return;
    }
    TileHandler* tile = nullptr;
    PawnHandler* pawn = nullptr;
    // When the selected pawn's ability blocks selection, a tap on a pawn means the tile it stands
    // on.
    if (IsSelectionBlocked(_selectedPawn.get()) && TryGetPawnUnderMouse(pawn)) {
        tile = board->GetTileHandler(pawn->MapPos());
    } else {
        TryGetTileUnderMouse(tile);
    }
    // Other tiles are ignored and the selection stays, so a missed tap does not end the ability.
    if (tile != nullptr && tile->CurrentlyHighlightedForAbility()) {
        board->OnAbilityHighlightedTilePicked(tile->MapPos());
        tile->BlinkHighlightedTile();
    }
}

// ---- Selection ---------------------------------------------------------------------------------

void TouchInputController::SelectCharacter(PawnHandler* pawn) {
    // Set before the board is told, so that a callback from the board already finds the new pawn
    // here. A previous pawn is not cleaned up, so callers deselect first.
    _selectedPawn = pawn;
    RefreshAimSelectState();
    if (BoardManager* board = Board()) {
        board->SetSelectedCharacter(pawn);
    }
    ShowMovementTiles();
}

void TouchInputController::DeselectCharacter(bool comingBackFromBoardManager) {
    PawnHandler* pawn = _selectedPawn.get();
    // A destroyed pawn also reads as null, so the reference is emptied and nothing is called on
    // it.
    if (pawn == nullptr) {
        _selectedPawn = nullptr;
        return;
    }
    // Must run while the pawn and the ability pointer are still set, since it resets both of them.
    StopAiming(true);
    ToggleableAbilityComponent* toggleable = nullptr;
    if (pawn->TryGetAbilityComponent(toggleable)) {
        toggleable->TrySetToggle(false);
    }
    // Comes after the toggle, because an ability switching off can reach OnAbilityToggleChanged,
    // which shows the walking tiles again.
    HideMovementTiles();
    // Emptied before the board call: if the board answers with a null selection, the handler finds
    // no pawn and returns instead of repeating all this.
    _selectedPawn = nullptr;
    if (!comingBackFromBoardManager) {
        if (BoardManager* board = Board()) {
            board->SetSelectedCharacter(nullptr);
        }
    }
    _activeAimSelectAbility = nullptr;
    _selectedPawnCanAimSelect = false;
    _aimingState = AimingState::Nothing;
}

void TouchInputController::RefreshAimSelectState() {
    _activeAimSelectAbility = nullptr;
    _selectedPawnCanAimSelect = false;
    PawnHandler* pawn = _selectedPawn.get();
    ToggleableAbilityComponent* toggleable = nullptr;
    // An ability that is switched off leaves both fields cleared, and the drag then aims the ball.
    if (pawn == nullptr || !pawn->TryGetAbilityComponent(toggleable) || !toggleable->IsToggledOn()) {
        return;
    }
    IPlayerAimSelect* aimSelect = nullptr;
    if (pawn->TryGetAbilityComponent(aimSelect)) {
        _activeAimSelectAbility = aimSelect;
        _selectedPawnCanAimSelect = true;
    }
}

void TouchInputController::ShowMovementTiles() {
    PawnHandler* pawn = _selectedPawn.get();
    BoardManager* board = Board();
    // Returning here leaves earlier highlights and the flag as they were; hiding them is left to
    // the caller.
    if (pawn == nullptr || board == nullptr || pawn->PawnTeam != _teamToControl || pawn->AP() <= 0) {
        return;
    }
    _movementTilesVisible = true;
    board->HighlightMovementTilesForPawn(pawn);
}

void TouchInputController::HideMovementTiles() {
    _movementTilesVisible = false;
    if (BoardManager* board = Board()) {
        board->ClearAllTileHighlights();
    }
}

// ---- Aiming and throwing -----------------------------------------------------------------------

ThrowAimData TouchInputController::GetAimData(bool setAim) {
    if (setAim) {
        // The button-based start: full power in the chosen direction.
        PawnHandler* thrower = nullptr;
        if (BoardManager* board = Board()) {
            thrower = board->SelectedPawn();
        }
        if (AudioManager* sound = Sound()) {
            sound->SetAimPower(1.0f, thrower);
        }
        return ThrowAimData(thrower, _currentAimDirection, 1.0f, nullptr);
    }
    PawnHandler* pawn = _selectedPawn.get();
    const glm::vec3 p = GetPullWorldPos();
    // The pull points from the finger back to the pawn, so the throw goes opposite to the drag.
    // With the pawn at x 5, the finger at x 3 and equal z, the pull is (2, 0) and the angle 0,
    // towards positive x. If maxPullback is 4, the power is 0.5.
    const glm::vec2 pull(_startDraggingPoint.x - p.x, _startDraggingPoint.z - p.z);
    const float length = glm::length(pull);
    const float angle = std::atan2(pull.y, pull.x);
    // A zero or negative setting would break the division below, so 1 is used in its place.
    const float maxPullback = _throwSettings.maxPullback > 0.0f ? _throwSettings.maxPullback : 1.0f;
    const float power = std::clamp(length / maxPullback, 0.0f, 1.0f);
    const float threshold = _throwSettings.throwCancelThreshold;
    // The cancel distance is measured in world units and not in power, and this flag follows the
    // pull both ways. The one below stays set until a new press or turn, so the release can tell
    // an aim drawn back from a plain tap.
    _isAimPassedThrowThreshold = length * length > threshold * threshold;
    if (_isAimPassedThrowThreshold) {
        _hasAimEverPassedThrowThreshold = true;
    }
    _currentAimDirection = angle;
    if (AudioManager* sound = Sound()) {
        sound->SetAimPower(power, pawn);
    }
    return ThrowAimData(pawn, angle, power, nullptr);
}

void TouchInputController::HandleInputDragOnPawn(bool setAim) {
    PawnHandler* pawn = _selectedPawn.get();
    BoardManager* board = Board();
    if (pawn == nullptr || board == nullptr) {
        return;
    }
    // Read again on each call, so the pull is measured from where the pawn stands now.
    _startDraggingPoint = pawn->transform()->position();
    const ThrowAimData aim = GetAimData(setAim);
    // A pull drawn back under the cancel distance ends the aim at once, without waiting for the
    // release.
    if (!_isAimPassedThrowThreshold && _dragStarted) {
        StopAiming(true);
        return;
    }
    MatchHudCanvas* hud = Hud();
    const glm::vec2 screen = GetInputScreenPos();
    // A start by button skips the zone, since the pointer may rest anywhere then.
    if (hud != nullptr && !setAim && hud->IsPointInsideCancelZone(screen.x, screen.y)) {
        // Over the zone the aim goes away, and the zone stays up to take the release.
        if (!_cancelThrowHighlighted) {
            _cancelThrowHighlighted = true;
            hud->HighlightCancelZone(true);
            if (AudioManager* sound = Sound()) {
                sound->PlayThrowCancelHighlightedSound();
            }
            StopAiming(false);
        }
        return;
    }
    if (hud != nullptr) {
        if (_cancelThrowHighlighted) {
            hud->HighlightCancelZone(false);
        }
        hud->SetThrowAimTransparency(true);
    }
    _cancelThrowHighlighted = false;
    if (_movementTilesVisible || _abilityTilesVisible) {
        board->ClearAllTileHighlights();
        _movementTilesVisible = false;
        _abilityTilesVisible = false;
    }
    if (_activeAimSelectAbility != nullptr) {
        // The angle came from atan2(z, x), so the cosine goes to x and the sine to z: angle 0
        // gives (1, 0, 0).
        const glm::vec3 direction(std::cos(aim.Angle), 0.0f, std::sin(aim.Angle));
        _activeAimSelectAbility->Aim(direction);
        pawn->SetAbilityAim(direction, aim.Power);
    } else {
        const BallThrowResult& result = board->CalculateThrow(aim);
        if (AimLineRenderer* line = AimLine()) {
            line->SetThrowData(result);
            line->AimLineVisible(true);
        }
        pawn->SetAim(aim);
        _visibleAimData = aim;
        // Decides which minimum aim time the release applies.
        _aimWillHitAPawn = !result.PawnDecals().empty();
        SetCriticalHintVisible(true);
        // The board hears of the start once per aim, though this method runs many times during a
        // drag. StopAiming sends the matching stop only when this mark is set.
        if (!_aimLineStarted) {
            _aimLineStarted = true;
            board->SetAimStarted(pawn);
        }
    }
    if (_aimingState == AimingState::InAimingPoseHold) {
        // A held aim stays valid even when a short adjusting pull has just cleared the flag in
        // GetAimData.
        _isAimPassedThrowThreshold = true;
        _hasAimEverPassedThrowThreshold = true;
    } else {
        _aimingState = AimingState::InAimingPose;
    }
}

void TouchInputController::HandleReleaseToShoot() {
    PawnHandler* pawn = _selectedPawn.get();
    if (pawn == nullptr) {
        return;
    }
    _pawnLastAimDirections[pawn] = _currentAimDirection;
    // An aim cached during the drag is preferred. A button throw has none, as the release emptied
    // the queue, so it uses the visible aim.
    ThrowAimData aim = _aimDataQueue.Count() > 0 ? _aimDataQueue.Peek() : _visibleAimData;
    if (MatchHudCanvas* hud = Hud()) {
        hud->SetThrowAimTransparency(false);
    }
    // Advances the cycle by one last frame and asks whether it lies in the window. It has to run
    // before the hint is hidden, because hiding sets the timer to zero.
    if (PlayerInputController::UpdateCriticalThrowTimer(pawn, _throwSettings, aim.Power, _criticalWindowTimer)) {
        pawn->TriggerCriticalThrowEffect();
        if (kestrel::Service<TutorialManager>::IsValid()) {
            kestrel::Service<TutorialManager>::Instance()->NotifyCriticalThrow();
        }
        aim.IsCritical = true;
    }
    if (AimLineRenderer* line = AimLine()) {
        line->AimLineVisible(false);
    }
    SetCriticalHintVisible(false);
    // The throw routine tells the board the aim stopped; the deselect below must not repeat it.
    _aimLineStarted = false;
    _aimingState = AimingState::Nothing;
    // The routine takes its own copy of the aim, so the deselect that follows cannot alter the
    // throw.
    StartCoroutine(ThrowBall(aim));
    DeselectCharacter(false);
}

void TouchInputController::HandleReleaseAimAbility() {
    IPlayerAimSelect* ability = _activeAimSelectAbility;
    const bool confirmed = ability != nullptr && ability->ConfirmAim();
    if (confirmed) {
        // A confirmed aim must not be cancelled by the stop below.
        _activeAimSelectAbility = nullptr;
        _selectedPawnCanAimSelect = false;
    }
    // If the ability refused, its pointer is still set and it gets cancelled here.
    StopAiming(true);
}

void TouchInputController::StopAiming(bool returnHudToNormal) {
    // Makes repeated calls harmless, such as the one inside DeselectCharacter after a throw has
    // already set this state.
    if (_aimingState == AimingState::Nothing) {
        return;
    }
    if (returnHudToNormal) {
        if (MatchHudCanvas* hud = Hud()) {
            hud->SetThrowAimTransparency(false);
        }
    }
    PawnHandler* pawn = _selectedPawn.get();
    if (_activeAimSelectAbility != nullptr) {
        _activeAimSelectAbility->CancelAim();
        if (pawn != nullptr) {
            pawn->StopAbilityAim();
        }
    }
    // An ability aim does not set this mark, so the line, the hint and the board's aim are left
    // alone for it.
    if (_aimLineStarted) {
        if (AimLineRenderer* line = AimLine()) {
            line->AimLineVisible(false);
        }
        SetCriticalHintVisible(false);
        if (pawn != nullptr) {
            pawn->StopAiming();
        }
        if (BoardManager* board = Board()) {
            board->SetAimStopped(pawn);
        }
        _aimLineStarted = false;
    }
    _aimingState = AimingState::Nothing;
}

void TouchInputController::SetCriticalHintVisible(bool visible) {
    // Called on each drag step, so only a change does anything; otherwise the pawn would be told
    // again each time.
    if (visible == _criticalHintVisible) {
        return;
    }
    _criticalHintVisible = visible;
    if (!visible) {
        // Hiding ends the critical cycle, so the next aim starts from zero. The selected pawn must
        // still be set here, or its hint stays on.
        _criticalWindowTimer = 0.0f;
        if (AudioManager* sound = Sound()) {
            sound->SetCriticalWindowStopped();
        }
    }
    if (PawnHandler* pawn = _selectedPawn.get()) {
        pawn->ChangeCriticalHintVisible(visible);
    }
}

// ---- Routines ----------------------------------------------------------------------------------

engine::Routine TouchInputController::MovePawn(TileHandler* tile) {
    BoardManager* board = Board();
    PawnHandler* pawn = _selectedPawn.get();
    if (board == nullptr || pawn == nullptr || tile == nullptr) {
        co_return;
    }
    // Blocks new picks from the start of the routine until its end, including moments when the
    // board itself reports no movement.
    _movementHappeningOnBoard = true;
    // Read before the deselect, which clears the highlights on all tiles.
    const bool bonus = tile->IsBonusMoveTile();
    const TilePos target = tile->MapPos();
    // The move spans many frames and the pawn may be destroyed in them; the Ref then reads as
    // empty where a plain pointer would dangle.
    engine::Ref<PawnHandler> mover = pawn;
    DeselectCharacter(false);
    co_await board->MovePawnToTile(pawn, target, bonus);
    // The pawn's own move may set off others, so the selection waits until the whole board is
    // still.
    co_await engine::WaitWhile([] { return AnythingMovingOnBoard(); });
    // A pawn with points left is selected again for its next action; a spent one stays deselected.
    if (mover && mover->AP() > 0) {
        SelectCharacter(mover.get());
    }
    _movementHappeningOnBoard = false;
}

engine::Routine TouchInputController::ThrowBall(ThrowAimData aim) {
    BoardManager* board = Board();
    if (board == nullptr) {
        co_return;
    }
    engine::Ref<PawnHandler> thrower = aim.Thrower;
    // HandleReleaseToShoot cleared the started mark, so this is the one stop the board gets for
    // the aim.
    board->SetAimStopped(aim.Thrower);
    _movementHappeningOnBoard = true;
    co_await board->ThrowBall(aim);
    co_await engine::WaitWhile([] { return AnythingMovingOnBoard(); });
    MatchManager* match = Match();
    // The throw may have moved the match out of its playing state, and then the thrower is not
    // selected again even with points left.
    if (thrower && thrower->AP() > 0 && match != nullptr && match->CurrentState() == MatchManager::State::Match) {
        SelectCharacter(thrower.get());
    }
    _movementHappeningOnBoard = false;
}

} // namespace virel
