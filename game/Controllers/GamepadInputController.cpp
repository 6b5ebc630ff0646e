#include "game/Controllers/GamepadInputController.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputAction.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiPath.h"
#include "game/Audio/AudioManager.h"
#include "game/Controllers/CameraHandlers/CameraController.h"
#include "game/Controllers/GamepadCursor.h"
#include "game/Controllers/PlayerInputController.h"
#include "game/Core/Abilities/ActivatableAbilityComponent.h"
#include "game/Core/Abilities/IPlayerAimSelect.h"
#include "game/Core/Abilities/IPlayerTileSelect.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "game/Core/Definitions_Enums/Team.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/MetaGame/ChallengeDefinition.h"
#include "game/MetaGame/RunManager.h"
#include "game/UI/Manager/CanvasManager.h"
#include "game/Core/Managers/UIFadeManager.h"
#include "game/UI/Match/MatchHudCanvas.h"
#include "game/UI/Profile/MatchProfileCanvas.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(GamepadInputController);

namespace {

using kestrel::ServiceOrNull;

MatchHudCanvas* Hud() {
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    return canvases != nullptr ? dynamic_cast<MatchHudCanvas*>(canvases->MatchHudCanvas()) : nullptr;
}

// A button counts as pressed on the frame its action is performed.
bool Pressed(engine::InputAction* action) { return action != nullptr && action->WasPerformedThisFrame(); }

glm::vec2 ReadStick(engine::InputAction* action) {
    return action != nullptr ? action->ReadValue<glm::vec2>() : glm::vec2(0.0f);
}

std::optional<VirelInputActions::MatchActions> MatchMap() {
    VirelInputActions* actions = VirelInput::Actions();
    if (actions == nullptr) {
        return std::nullopt;
    }
    return actions->Match();
}

bool HasActionPoints(PawnHandler* pawn) { return pawn != nullptr && pawn->AP() > 0; }

float AngleBetweenDegrees(glm::vec2 a, glm::vec2 b) {
    const float lengths = glm::length(a) * glm::length(b);
    if (lengths < 1e-9f) {
        return 0.0f;
    }
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.0f, 1.0f)));
}

// `from` turned towards `to` by at most `maxRadians`.
glm::vec2 RotateTowards(glm::vec2 from, glm::vec2 to, float maxRadians) {
    const float a = std::atan2(from.y, from.x);
    const float b = std::atan2(to.y, to.x);
    float delta = std::remainder(b - a, 2.0f * glm::pi<float>());
    delta = std::clamp(delta, -maxRadians, maxRadians);
    return glm::vec2(std::cos(a + delta), std::sin(a + delta));
}

} // namespace

const char* GamepadInputController::StateName(State state) {
    switch (state) {
    case State::Idle: return "Idle";
    case State::CharacterSelect: return "CharacterSelect";
    case State::ChooseMoveTile: return "ChooseMoveTile";
    case State::AimThrow: return "AimThrow";
    case State::ChooseAbilityTile: return "ChooseAbilityTile";
    case State::AimAbility: return "AimAbility";
    }
    return "Unknown";
}

glm::vec2 GamepadInputController::ScreenToBoard(glm::vec2 screen) {
    engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr) {
        return glm::vec2(0.0f);
    }
    const glm::vec3 world = glm::vec3(camera->cameraToWorldMatrix() * glm::vec4(screen.x, screen.y, 0.0f, 0.0f));
    const glm::vec2 board(world.x, world.z);
    const float length = glm::length(board);
    return length <= 0.00001f ? glm::vec2(0.0f) : board / length;
}

void GamepadInputController::Serialize(engine::Archive& archive) {
    archive.Field("_cursor", _cursorPath);
    archive.Field("_aimB_AimVSInputCurve", _aimB_AimVSInputCurve);
    archive.Field("_aimB_analogueStickMagnatudeCurve", _aimB_analogueStickMagnatudeCurve);
    archive.Field("_aimB_clampOverTimeCurve", _aimB_clampOverTimeCurve);
    archive.Field("_aimB_minSpeed", _aimB_minSpeed);
    archive.Field("_aimB_maxSpeed", _aimB_maxSpeed);
    archive.Field("_aimB_clampOverTimeTimer", _aimB_clampOverTimeTimer);
    if (archive.IsReading() && _aimB_maxSpeed <= 0.0f) {
        VirelLog::Error("GamepadInputController: _aimB_maxSpeed must be above 0; 0.4 is used");
        _aimB_maxSpeed = 0.4f;
    }
}

void GamepadInputController::Register() {
    Service<GamepadInputController>::Register();
    _inputModeHook = VirelInput::InputDeviceModeChanged().Add(this, [this] { ApplyInputMode(); });
    ApplyInputMode();
}

void GamepadInputController::ResolveCursor() {
    if (_cursor || _cursorPath.empty()) {
        return;
    }
    engine::Transform* found = engine::UiPath::Resolve(transform(), _cursorPath);
    _cursor = found != nullptr ? found->gameObject()->GetComponent<GamepadCursor>() : nullptr;
    if (!_cursor) {
        VirelLog::Error("GamepadInputController: no GamepadCursor at '" + _cursorPath + "'; the cursor is not shown");
        _cursorPath.clear();
    }
}

void GamepadInputController::Unregister() {
    Service<GamepadInputController>::Unregister();
    VirelInput::InputDeviceModeChanged().Remove(_inputModeHook);
    _inputModeHook = 0;
}

void GamepadInputController::ApplyInputMode() {
    ResolveCursor();
    const bool gamepad = VirelInput::InGamepadMode();
    SetEnabled(gamepad);
    if (gamepad) {
        if (!ShouldBeIdle()) {
            EnterState(State::CharacterSelect);
        }
    } else if (_cursor) {
        _cursor->SetVisible(false);
    }
}

void GamepadInputController::OnEnable() { Subscribe(); }

void GamepadInputController::OnDisable() {
    EnterState(State::Idle);
    _whileEnabled.Clear();
}

void GamepadInputController::Subscribe() {
    _whileEnabled.Clear();
    if (BoardManager* board = ServiceOrNull<BoardManager>()) {
        _whileEnabled += board->OnPawnSelected.Subscribe([this](PawnHandler* pawn) { OnPawnSelected(pawn); });
        _whileEnabled += board->OnPawnMoved.Subscribe([this](PawnHandler* pawn, bool) { OnPawnActionFinished(pawn); });
        _whileEnabled += board->OnPawnThrowBallComplete.Subscribe([this](PawnHandler* pawn) { OnPawnActionFinished(pawn); });
        _whileEnabled += board->OnHighlightMovementTiles.Subscribe([this] { RefreshValidCursorPositions(); });
        _whileEnabled += board->OnHighlightAbilityTiles.Subscribe([this] { RefreshValidCursorPositions(); });
        _whileEnabled += board->OnUndo.Subscribe([this] { EnterState(State::CharacterSelect); });
        _whileEnabled += board->OnPawnPickedUpBallFromFloor.Subscribe([this](PawnHandler* pawn) {
            BoardManager* current = ServiceOrNull<BoardManager>();
            if (current != nullptr && pawn != nullptr && pawn == current->SelectedPawn()) {
                EnterState(State::CharacterSelect);
            }
        });
    }
    if (MatchManager* match = ServiceOrNull<MatchManager>()) {
        _whileEnabled += match->OnTeamTurnStarted.Subscribe([this](Team team, bool, bool) { OnTeamTurnStarted(team); });
        _whileEnabled += match->OnTeamTurnPreEnd.Subscribe([this](Team team) { OnTeamTurnPreEnd(team); });
    }
    _whileEnabled += MatchManager::OnMatchIntroStarted.Subscribe([this] { EnterState(State::CharacterSelect); });
}

// ---- Events ------------------------------------------------------------------------------------

void GamepadInputController::OnPawnSelected(PawnHandler* pawn) {
    if (pawn == nullptr) {
        return;
    }
    if (pawn->PawnTeam == Team::Team1) {
        _lastSelectedAlly = pawn;
    }
    if (!_selecting) {
        EnterState(State::CharacterSelect);
    }
}

void GamepadInputController::OnPawnActionFinished(PawnHandler* pawn) {
    MatchManager* match = ServiceOrNull<MatchManager>();
    BoardManager* board = ServiceOrNull<BoardManager>();
    // Pawns pushed about in the computer's turn are not the player's to select.
    if (pawn == nullptr || pawn->PawnTeam != Team::Team1 || board == nullptr || match == nullptr ||
        match->CurrentActiveTeam() != Team::Team1) {
        return;
    }
    board->SetSelectedCharacter(pawn);
}

void GamepadInputController::OnTeamTurnStarted(Team team) {
    if (team == Team::Team2) {
        EnterState(State::Idle);
        return;
    }
    TeamManager* teams = ServiceOrNull<TeamManager>();
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (teams != nullptr && board != nullptr) {
        const std::vector<PawnHandler*> allies = teams->GetTeamList(Team::Team1);
        if (!allies.empty()) {
            SelectPawn(allies.front());
        }
    }
    EnterState(State::CharacterSelect);
}

void GamepadInputController::OnTeamTurnPreEnd(Team team) {
    EnterState(State::Idle);
    if (team == Team::Team1) {
        if (BoardManager* board = ServiceOrNull<BoardManager>()) {
            board->SetSelectedCharacter(nullptr);
        }
    }
}

void GamepadInputController::SelectPawn(PawnHandler* pawn) {
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (board == nullptr) {
        return;
    }
    _selecting = true;
    board->SetSelectedCharacter(pawn);
    _selecting = false;
}

// ---- States ------------------------------------------------------------------------------------

bool GamepadInputController::ShouldBeIdle() const {
    MatchManager* match = ServiceOrNull<MatchManager>();
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (match == nullptr || board == nullptr || VirelInput::ShouldDisableInput() || board->MovementOnBoardInProgress() ||
        match->RunningIntroRoutine || match->RunningOutroRoutine || match->CurrentActiveTeam() == Team::Team2 ||
        match->IsTurnChangeInProgress || !VirelInput::CanUseMatchControls()) {
        return true;
    }
    if (CanvasManager* canvases = ServiceOrNull<CanvasManager>()) {
        GameScreenCanvas* narrative = canvases->NarrativeCanvas();
        if (narrative != nullptr && narrative->gameObject()->activeInHierarchy()) {
            return true;
        }
    }
    return false;
}

bool GamepadInputController::CanUseAbility(PawnHandler* pawn) const {
    if (pawn == nullptr || pawn->PawnTeam != Team::Team1) {
        return false;
    }
    ToggleableAbilityComponent* toggleable = nullptr;
    if (pawn->TryGetAbilityComponent(toggleable)) {
        return toggleable->IsToggledOn() || toggleable->CanToggleOn();
    }
    ActivatableAbilityComponent* activatable = nullptr;
    return pawn->TryGetAbilityComponent(activatable) && activatable->CanActivate();
}

// Throw and Ability, valid in most states whenever the pawn could do them.
int GamepadInputController::CommonActions(PawnHandler* pawn) const {
    int actions = None;
    if (pawn != nullptr && pawn->PawnTeam == Team::Team1 && pawn->CanThrowBall()) {
        actions |= Throw;
    }
    if (CanUseAbility(pawn)) {
        actions |= Ability;
    }
    return actions;
}

void GamepadInputController::ExitState(State state) {
    PawnHandler* pawn = _statePawn.get();
    MatchHudCanvas* hud = Hud();
    BoardManager* board = ServiceOrNull<BoardManager>();
    const bool confirmed = _aimConfirmed;
    _aimConfirmed = false;
    switch (state) {
    case State::AimAbility: {
        if (hud != nullptr) {
            hud->SetThrowAimTransparencyImmediate(false);
        }
        SaveAimDirection(pawn);
        if (confirmed || pawn == nullptr) {
            break;
        }
        IPlayerAimSelect* aimSelect = nullptr;
        if (pawn->TryGetAbilityComponent(aimSelect)) {
            aimSelect->CancelAim();
        }
        pawn->StopAbilityAim();
        ToggleableAbilityComponent* toggleable = nullptr;
        if (pawn->TryGetAbilityComponent(toggleable)) {
            toggleable->TrySetToggle(false);
        }
        if (AudioManager* sound = ServiceOrNull<AudioManager>()) {
            sound->PlayThrowCancelledSound();
        }
        break;
    }
    case State::ChooseAbilityTile: {
        if (hud != nullptr) {
            hud->SetThrowAimTransparencyImmediate(false);
        }
        if (board != nullptr) {
            board->ClearAllTileHighlights();
        }
        ToggleableAbilityComponent* toggleable = nullptr;
        if (!confirmed && pawn != nullptr && pawn->TryGetAbilityComponent(toggleable)) {
            toggleable->TrySetToggle(false);
        }
        if (hud != nullptr) {
            hud->UpdateAbilityButtons();
        }
        break;
    }
    case State::AimThrow:
        if (hud != nullptr) {
            hud->SetThrowAimTransparencyImmediate(false);
        }
        SaveAimDirection(pawn);
        if (!confirmed) {
            if (PlayerInputController* input = ServiceOrNull<PlayerInputController>()) {
                input->CancelThrowAim(pawn);
            }
        }
        break;
    default:
        break;
    }
}

void GamepadInputController::EnterState(State state) {
    BoardManager* board = ServiceOrNull<BoardManager>();
    PawnHandler* selected = board != nullptr ? board->SelectedPawn() : nullptr;
    if (state > State::CharacterSelect && selected == nullptr) {
        VirelLog::Error(std::string("Selected pawn in EnterState/") + StateName(state) +
                        " is null. Setting the state to idle.");
        state = State::Idle;
    }
    const State previous = _state;
    _state = State::Idle;
    ExitState(previous);
    _validActions = None;
    MatchHudCanvas* hud = Hud();
    PlayerInputController* input = ServiceOrNull<PlayerInputController>();

    switch (state) {
    case State::Idle:
        _statePawn = nullptr;
        if (_cursor) {
            _cursor->SetVisible(false);
        }
        return;
    case State::CharacterSelect: {
        TeamManager* teams = ServiceOrNull<TeamManager>();
        PawnHandler* pawn = selected != nullptr ? selected : _lastSelectedAlly.get();
        if (pawn == nullptr && teams != nullptr) {
            std::vector<PawnHandler*> team = teams->GetTeamList(Team::Team1);
            if (team.empty()) {
                team = teams->GetTeamList(Team::Team2);
            }
            pawn = team.empty() ? nullptr : team.front();
        }
        if (pawn == nullptr || board == nullptr) {
            EnterState(State::Idle);
            return;
        }
        SelectPawn(pawn);
        _state = State::CharacterSelect;
        _statePawn = pawn;
        _validActions = Info;
        if (pawn->PawnTeam == Team::Team1) {
            _validActions |= CommonActions(pawn);
            if (HasActionPoints(pawn)) {
                _validActions |= Move;
            }
        }
        if (!board->UndoSnapshots().empty()) {
            _validActions |= Undo;
        }
        board->ClearAllTileHighlights();
        SetCursorToAllPawns();
        ShowCursorOnPawn(pawn, IsActionValid(Move));
        return;
    }
    case State::ChooseMoveTile:
        _state = state;
        _statePawn = selected;
        _validActions = Info | Cancel | CommonActions(selected);
        ShowCursorOnPawn(selected, false);
        board->HighlightMovementTilesForPawn(selected);
        if (_cursor) {
            _cursor->SetHighlight(false);
        }
        return;
    case State::AimThrow:
        _state = state;
        _statePawn = selected;
        if (hud != nullptr) {
            hud->SetThrowAimTransparencyImmediate(true);
        }
        StartAiming(selected);
        if (input != nullptr) {
            input->BeginThrowAim(selected);
            input->UpdateThrowAim(selected, _currentAimDirection, _currentAimPower);
        }
        _validActions = Cancel | ConfirmThrow | (CommonActions(selected) & Ability);
        board->ClearAllTileHighlights();
        ShowCursorOnPawn(selected, true);
        return;
    case State::ChooseAbilityTile:
        _state = state;
        _statePawn = selected;
        if (hud != nullptr) {
            hud->SetThrowAimTransparencyImmediate(true);
        }
        _validActions = Info | Cancel | (CommonActions(selected) & Throw);
        if (_cursor) {
            _cursor->SetVisible(true);
            _cursor->SetPosition(selected->MapPos());
            _cursor->SetHighlight(_cursor->IsCurrentPositionValid());
        }
        return;
    case State::AimAbility:
        _state = state;
        _statePawn = selected;
        if (hud != nullptr) {
            hud->SetThrowAimTransparencyImmediate(true);
        }
        StartAiming(selected);
        _validActions = Cancel | ConfirmThrow | (CommonActions(selected) & Throw);
        ShowCursorOnPawn(selected, true);
        return;
    }
}

void GamepadInputController::ShowCursorOnPawn(PawnHandler* pawn, bool highlight) {
    if (!_cursor || pawn == nullptr) {
        return;
    }
    _cursor->SetVisible(true);
    _cursor->SetPosition(pawn->MapPos());
    _cursor->SetHighlight(highlight);
}

void GamepadInputController::SetCursorToAllPawns() {
    if (!_cursor) {
        return;
    }
    _cursor->ClearValidPositions();
    if (TeamManager* teams = ServiceOrNull<TeamManager>()) {
        for (Team team : {Team::Team1, Team::Team2}) {
            for (PawnHandler* pawn : teams->GetTeamList(team)) {
                if (pawn != nullptr && pawn->gameObject()->activeInHierarchy()) {
                    _cursor->AddValidPosition(pawn->MapPos());
                }
            }
        }
    }
}

void GamepadInputController::RefreshValidCursorPositions() {
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (!_cursor || board == nullptr) {
        return;
    }
    _cursor->ClearValidPositions();
    for (int x = 0; x < BoardManager::BOARD_SIZE; ++x) {
        for (int y = 0; y < BoardManager::BOARD_SIZE; ++y) {
            const TileHandler* tile = board->GetTileHandler(TilePos{x, y});
            if (tile != nullptr && (tile->CurrentlyHighligtedForMovement() || tile->CurrentlyHighlightedForAbility())) {
                _cursor->AddValidPosition(TilePos{x, y});
            }
        }
    }
    _cursor->SetHighlight(_cursor->IsCurrentPositionValid());
}

glm::vec2 GamepadInputController::StartingAimDirection(PawnHandler* pawn) const {
    if (const auto it = _pawnLastAimDirections.find(pawn); it != _pawnLastAimDirections.end()) {
        return it->second;
    }
    if (engine::Camera* camera = engine::Camera::main()) {
        const glm::vec3 forward = camera->transform()->forward();
        const glm::vec2 flat(forward.x, forward.z);
        if (glm::length(flat) > 0.00001f) {
            return glm::normalize(flat);
        }
    }
    return glm::vec2(0.0f, 1.0f);
}

void GamepadInputController::StartAiming(PawnHandler* pawn) {
    _currentAimDirection = StartingAimDirection(pawn);
    _currentAimPower = 1.0f;
    _lastHandleAimDirectionTime = -1.0f;
}

void GamepadInputController::SaveAimDirection(PawnHandler* pawn) {
    if (pawn != nullptr) {
        _pawnLastAimDirections[pawn] = _currentAimDirection;
    }
}

// ---- The per-frame step ------------------------------------------------------------------------

bool GamepadInputController::AnyGamepadButtonHeld() const {
    engine::Gamepad* pad = engine::Gamepad::current();
    if (pad == nullptr) {
        return false;
    }
    for (engine::InputControl* button :
         {pad->buttonSouth(), pad->buttonEast(), pad->buttonWest(), pad->buttonNorth(), pad->leftShoulder(),
          pad->rightShoulder(), pad->startButton(), pad->selectButton(), pad->leftStickButton(), pad->rightStickButton()}) {
        if (button != nullptr && button->isPressed()) {
            return true;
        }
    }
    return false;
}

void GamepadInputController::Update() {
    if (_state != State::Idle && ShouldBeIdle()) {
        EnterState(State::Idle);
    }
    if (VirelInput::MenuHasFocus() || VirelInput::PopupHasFocus()) {
        _comingFromMenu = true;
        return;
    }
    if (_comingFromMenu) {
        if (AnyGamepadButtonHeld()) {
            return;
        }
        _comingFromMenu = false;
    }
    switch (_state) {
    case State::Idle:
        if (!ShouldBeIdle()) {
            EnterState(State::CharacterSelect);
        }
        break;
    case State::CharacterSelect: UpdateCharacterSelect(); break;
    case State::ChooseMoveTile: UpdateChooseMoveTile(); break;
    case State::AimThrow: UpdateAimThrow(); break;
    case State::ChooseAbilityTile: UpdateChooseAbilityTile(); break;
    case State::AimAbility: UpdateAimAbility(); break;
    }
    const std::optional<VirelInputActions::MatchActions> map = MatchMap();
    CameraController* camera = ServiceOrNull<CameraController>();
    if (map && camera != nullptr) {
        const float x = ReadStick(map->Camera()).x;
        if (x != 0.0f) {
            camera->RotateCameraWithFrameRateFix(x, true);
        }
    }
}

bool GamepadInputController::TryMoveCursor() {
    const std::optional<VirelInputActions::MatchActions> map = MatchMap();
    if (!map || !_cursor || !Pressed(map->Navigate())) {
        return false;
    }
    const glm::vec2 direction = ScreenToBoard(ReadStick(map->Navigate()));
    if (direction == glm::vec2(0.0f)) {
        return false;
    }
    return _cursor->TryMove(direction);
}

bool GamepadInputController::TakeTileChoiceStep(int confirmAction) {
    if (HandleAllyShortcuts()) {
        return true;
    }
    if (!TryMoveCursor()) {
        return false;
    }
    _cursor->SetHighlight(true);
    _validActions |= confirmAction;
    if (AudioManager* sound = ServiceOrNull<AudioManager>()) {
        sound->PlayMoveTileSelect();
    }
    return true;
}

bool GamepadInputController::HandleAllyShortcuts() {
    const std::optional<VirelInputActions::MatchActions> map = MatchMap();
    MatchManager* match = ServiceOrNull<MatchManager>();
    TeamManager* teams = ServiceOrNull<TeamManager>();
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (!map || match == nullptr || teams == nullptr || board == nullptr) {
        return false;
    }
    const bool next = Pressed(map->NextFriendly());
    const bool previous = !next && Pressed(map->PreviousFriendly());
    if (!next && !previous) {
        return false;
    }
    RunManager* run = ServiceOrNull<RunManager>();
    const bool allowed = match->CurrentState() == MatchManager::State::Match ||
                         (match->CurrentState() == MatchManager::State::Intro && run != nullptr && run->InChallengeFloor());
    if (!allowed) {
        return false;
    }
    const std::vector<PawnHandler*> allies = teams->GetTeamList(Team::Team1);
    if (allies.empty()) {
        return true;
    }
    PawnHandler* selected = board->SelectedPawn();
    PawnHandler* chosen = nullptr;
    auto step = [&](PawnHandler* from, bool forward) -> PawnHandler* {
        const auto it = std::find(allies.begin(), allies.end(), from);
        if (it == allies.end()) {
            return nullptr;
        }
        const std::ptrdiff_t index = it - allies.begin();
        const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(allies.size());
        return allies[static_cast<std::size_t>(((index + (forward ? 1 : -1)) % count + count) % count)];
    };
    if (selected != nullptr && selected->PawnTeam == Team::Team1) {
        chosen = step(selected, next);
        if (chosen == nullptr) {
            return true;  // a selected pawn outside the list stays selected
        }
    } else if (PawnHandler* last = _lastSelectedAlly.get()) {
        chosen = next ? step(last, true) : last;
    }
    if (chosen == nullptr) {
        chosen = allies.front();
    }
    if (_state == State::ChooseAbilityTile) {
        EnterState(State::CharacterSelect);
    }
    board->SetSelectedCharacter(chosen);
    return true;
}

void GamepadInputController::UpdateCharacterSelect() {
    const std::optional<VirelInputActions::MatchActions> map = MatchMap();
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (!map || board == nullptr) {
        return;
    }
    if (InCharacterProfileTutorial) {
        if (Pressed(map->Info())) {
            OpenProfile();
        }
        return;
    }
    if (HandleAllyShortcuts()) {
        return;
    }
    if (TryMoveCursor()) {
        PawnHandler* pawn = board->GetPawnOnMapPos(_cursor->GetPosition());
        if (pawn != nullptr) {
            board->SetSelectedCharacter(pawn);
        } else {
            SelectPawn(nullptr);
            _validActions = None;
        }
        return;
    }
    if (Pressed(map->Info())) {
        OpenProfile();
    } else if (Pressed(map->Confirm()) && IsActionValid(Move)) {
        EnterState(State::ChooseMoveTile);
        if (AudioManager* sound = ServiceOrNull<AudioManager>()) {
            sound->PlayMoveStart();
        }
    } else if (Pressed(map->Throw()) && IsActionValid(Throw)) {
        EnterState(State::AimThrow);
    } else if (Pressed(map->Ability()) && IsActionValid(Ability)) {
        UseAbilityButton();
    } else if (Pressed(map->Cancel()) && IsActionValid(Undo)) {
        MatchHudCanvas* hud = Hud();
        engine::ui::CanvasGroup* standard = hud != nullptr ? hud->StandardCanvasGroup() : nullptr;
        if (standard != nullptr && standard->gameObject()->activeInHierarchy() && standard->interactable()) {
            board->Undo();
        }
    }
}

void GamepadInputController::UpdateChooseMoveTile() {
    const std::optional<VirelInputActions::MatchActions> map = MatchMap();
    BoardManager* board = ServiceOrNull<BoardManager>();
    PawnHandler* pawn = _statePawn.get();
    if (!map || board == nullptr || pawn == nullptr) {
        EnterState(State::Idle);
        return;
    }
    if (TakeTileChoiceStep(ConfirmMove)) {
        return;
    }
    if (Pressed(map->Confirm()) && IsActionValid(ConfirmMove)) {
        const TilePos target = _cursor->GetPosition();
        TileHandler* tile = board->GetTileHandler(target);
        const bool bonus = tile != nullptr && tile->IsBonusMoveTile();
        SelectPawn(nullptr);
        EnterState(State::Idle);
        // The board runs the walk, so it goes on whichever controller is active when it ends.
        board->StartCoroutine(board->MovePawnToTile(pawn, target, bonus));
        if (tile != nullptr) {
            tile->BlinkHighlightedTile();
        }
    } else if (Pressed(map->Cancel())) {
        EnterState(State::CharacterSelect);
    } else if (Pressed(map->Throw()) && IsActionValid(Throw)) {
        EnterState(State::AimThrow);
    } else if (Pressed(map->Ability()) && IsActionValid(Ability)) {
        UseAbilityButton();
    } else if (Pressed(map->Info())) {
        OpenProfile();
    }
}

void GamepadInputController::UpdateAimThrow() {
    const std::optional<VirelInputActions::MatchActions> map = MatchMap();
    PlayerInputController* input = ServiceOrNull<PlayerInputController>();
    PawnHandler* pawn = _statePawn.get();
    if (!map || input == nullptr || pawn == nullptr) {
        EnterState(State::Idle);
        return;
    }
    UpdateStickAim();
    const float axis = map->ModifyThrowPower() != nullptr ? map->ModifyThrowPower()->ReadValue<float>() : 0.0f;
    _currentAimPower = std::clamp(_currentAimPower + 2.0f * engine::Time::deltaTime() * axis, input->MinimumThrowPower(),
                                  1.0f);
    input->UpdateThrowAim(pawn, _currentAimDirection, _currentAimPower);
    if (Pressed(map->Confirm())) {
        SaveAimDirection(pawn);
        if (input->TryConfirmThrow(pawn)) {
            _aimConfirmed = true;
            EnterState(State::Idle);
        }
    } else if (Pressed(map->Cancel())) {
        EnterState(State::CharacterSelect);
    } else if (Pressed(map->Ability()) && IsActionValid(Ability)) {
        UseAbilityButton();
    }
}

void GamepadInputController::UpdateChooseAbilityTile() {
    const std::optional<VirelInputActions::MatchActions> map = MatchMap();
    BoardManager* board = ServiceOrNull<BoardManager>();
    if (!map || board == nullptr) {
        EnterState(State::Idle);
        return;
    }
    if (TakeTileChoiceStep(ConfirmAbility)) {
        return;
    }
    if (Pressed(map->Confirm()) && IsActionValid(ConfirmAbility)) {
        const TilePos target = _cursor->GetPosition();
        TileHandler* tile = board->GetTileHandler(target);
        if (tile != nullptr) {
            tile->BlinkHighlightedTile();
        }
        _aimConfirmed = true;
        board->OnAbilityHighlightedTilePicked(target);
        EnterState(State::Idle);
    } else if (Pressed(map->Cancel())) {
        EnterState(State::CharacterSelect);
    } else if (Pressed(map->Throw()) && IsActionValid(Throw)) {
        EnterState(State::AimThrow);
    }
}

void GamepadInputController::UpdateAimAbility() {
    const std::optional<VirelInputActions::MatchActions> map = MatchMap();
    PawnHandler* pawn = _statePawn.get();
    IPlayerAimSelect* aimSelect = nullptr;
    if (!map || pawn == nullptr || !pawn->TryGetAbilityComponent(aimSelect)) {
        EnterState(State::Idle);
        return;
    }
    UpdateStickAim();
    const glm::vec3 direction(_currentAimDirection.x, 0.0f, _currentAimDirection.y);
    aimSelect->Aim(direction);
    pawn->SetAbilityAim(direction, _currentAimPower);
    if (Pressed(map->Cancel())) {
        EnterState(State::CharacterSelect);
    } else if (Pressed(map->Confirm())) {
        SaveAimDirection(pawn);
        if (aimSelect->ConfirmAim()) {
            pawn->StopAbilityAim();
            _aimConfirmed = true;
            EnterState(State::Idle);
        }
    } else if (Pressed(map->Throw()) && IsActionValid(Throw)) {
        EnterState(State::AimThrow);
    }
}

void GamepadInputController::UpdateStickAim() {
    const std::optional<VirelInputActions::MatchActions> map = MatchMap();
    const glm::vec2 stick = map ? ReadStick(map->Aim()) : glm::vec2(0.0f);
    const float magnitude = glm::length(stick);
    const float now = engine::Time::time();
    const float dt = engine::Time::deltaTime();
    if (_lastHandleAimDirectionTime < 0.0f || now - _lastHandleAimDirectionTime > dt + 0.05f) {
        _startedAimingTime = now;
    }
    _lastHandleAimDirectionTime = now;

    glm::vec2 target = _currentAimDirection;
    if (magnitude > 0.25f && magnitude >= _lastAimMagnitude) {
        const glm::vec2 mapped = ScreenToBoard(stick);
        if (mapped != glm::vec2(0.0f)) {
            target = mapped;
        }
    }
    _lastAimMagnitude = magnitude;
    if (glm::length(target - _currentAimDirection) < 0.00001f) {
        return;
    }
    const float timer = _aimB_clampOverTimeTimer > 0.0f ? _aimB_clampOverTimeTimer : 0.2f;
    const float t = std::clamp((now - _startedAimingTime) / timer, 0.0f, 1.0f);
    const float angle = AngleBetweenDegrees(_currentAimDirection, target);
    float speed = _aimB_AimVSInputCurve.Evaluate(angle / 180.0f) * _aimB_analogueStickMagnatudeCurve.Evaluate(magnitude);
    speed = std::clamp(speed, _aimB_minSpeed, std::max(_aimB_minSpeed, _aimB_clampOverTimeCurve.Evaluate(t)));
    _currentAimDirection = RotateTowards(_currentAimDirection, target, dt * speed / _aimB_maxSpeed);
}

void GamepadInputController::UseAbilityButton() {
    BoardManager* board = ServiceOrNull<BoardManager>();
    PawnHandler* pawn = board != nullptr ? board->SelectedPawn() : nullptr;
    if (pawn == nullptr) {
        return;
    }
    State next = State::CharacterSelect;
    bool changed = false;
    ToggleableAbilityComponent* toggleable = nullptr;
    ActivatableAbilityComponent* activatable = nullptr;
    if (pawn->TryGetAbilityComponent(toggleable)) {
        const bool on = !toggleable->IsToggledOn();
        // The current state is left first, so its clean-up cannot switch off what is switched on here.
        EnterState(State::Idle);
        changed = toggleable->TrySetToggle(on);
        if (changed && on) {
            IPlayerTileSelect* tileSelect = nullptr;
            IPlayerAimSelect* aimSelect = nullptr;
            if (pawn->TryGetAbilityComponent(tileSelect)) {
                next = State::ChooseAbilityTile;
            } else if (pawn->TryGetAbilityComponent(aimSelect)) {
                next = State::AimAbility;
            }
        }
    } else if (pawn->TryGetAbilityComponent(activatable)) {
        EnterState(State::Idle);
        changed = activatable->TryActivate();
    }
    if (MatchHudCanvas* hud = Hud()) {
        hud->UpdateAbilityButtons();
    }
    if (!changed) {
        if (AudioManager* sound = ServiceOrNull<AudioManager>()) {
            sound->PlayGamepadNonUsableButton();
        }
    }
    EnterState(next);
    if (next == State::ChooseAbilityTile) {
        RefreshValidCursorPositions();
    }
}

void GamepadInputController::OpenProfile() {
    BoardManager* board = ServiceOrNull<BoardManager>();
    PawnHandler* pawn = board != nullptr ? board->SelectedPawn() : nullptr;
    CanvasManager* canvases = ServiceOrNull<CanvasManager>();
    if (pawn == nullptr || canvases == nullptr) {
        return;
    }
    if (AudioManager* sound = ServiceOrNull<AudioManager>()) {
        sound->PlayPauseEvent();
    }
    RunManager* run = ServiceOrNull<RunManager>();
    const bool challenge = run != nullptr && run->InChallengeFloor() && run->ChallengeLevelData() != nullptr;
    const bool overview = VirelInput::InMapOverview();
    // Where the profile returns when closed: the map overview it came from, else the match.
    auto back = [challenge, overview] {
        CanvasManager* manager = ServiceOrNull<CanvasManager>();
        if (manager == nullptr) {
            return;
        }
        if (!overview) {
            manager->ShowMatchHud();
        } else if (challenge) {
            manager->ShowChallengeMapOverview();
        } else {
            manager->ShowMatchIntroScreen();
        }
    };
    bool popup = false;
    if (challenge && pawn->PawnTeam == Team::Team1) {
        if (const std::optional<ChallengeCharacterDefinition> member =
                run->ChallengeLevelData()->GetChallengeCharacterDefinition(pawn->CharacterType)) {
            MatchProfileCanvas::SetChallengeOverride(*member, back, overview);
            popup = true;
        }
    }
    if (!popup && overview) {
        MatchProfileCanvas::SetOverride(pawn->CharacterType, back, true);
    }
    auto show = [popup] {
        if (CanvasManager* manager = ServiceOrNull<CanvasManager>()) {
            if (popup) {
                manager->ShowMatchProfileCanvasAsPopup();
            } else {
                manager->ShowMatchProfileCanvas();
            }
        }
    };
    if (UIFadeManager* fade = ServiceOrNull<UIFadeManager>()) {
        fade->Fade(show);
    } else {
        show();
    }
}

} // namespace virel
