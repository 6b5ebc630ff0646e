/*
 * Frames the board by keeping a weighted list of targets and handing it to the virtual camera,
 * which orbits a fixed centre object while looking at that group. Start finds the rig, creates the
 * centre and aim objects, then subscribes to team, board and match events. Those events rebuild
 * the list around the pawn returned by FocusPawn, while selection and aiming also switch damping,
 * dead zones and view limits. A confession sets a flag that holds off the normal rebuilds until
 * EndOfConfessionZoomOut clears it. Rotation, with its sound timer, and pinch zoom run beside this
 * and do not touch the list.
 */
#include "game/Controllers/CameraHandlers/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/GroupFraming.h"
#include "engine/camera/OrbitalFollow.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Touchscreen.h"
#include "game/Core/BoardItems/DynamicBallHandler.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/BoardItems/StaticBallHandler.h"
#include "game/Core/BoardItems/TileHandler.h"
#include "game/Core/BoardLoading/LevelData.h"
#include "game/Core/Input/VirelInput.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/Core/Managers/MatchManager.h"
#include "game/Core/Managers/TeamManager.h"
#include "game/Controllers/CameraHandlers/CameraRotationAudio.h"
#include "game/MetaGame/SettingsPref.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(CameraController);

namespace {

// Starting position of both helper objects. The centre object is not moved again here, so it is
// the fixed pivot of the orbit; the aim object moves as soon as aiming starts.
const glm::vec3 kBoardCenter{3.5f, -0.25f, 3.5f};

// The three lookups below give null while the service is not valid, for example when a manager is
// gone before this controller during teardown. Callers therefore test the result each time and
// don't keep the pointer.
BoardManager* Board() {
    return kestrel::Service<BoardManager>::IsValid() ? kestrel::Service<BoardManager>::Instance() : nullptr;
}
TeamManager* Teams() {
    return kestrel::Service<TeamManager>::IsValid() ? kestrel::Service<TeamManager>::Instance() : nullptr;
}
MatchManager* Match() {
    return kestrel::Service<MatchManager>::IsValid() ? kestrel::Service<MatchManager>::Instance() : nullptr;
}

// Goes through the Ref on each call, so a helper object that no longer exists yields null here
// instead of a dangling transform.
engine::Transform* TransformOf(const engine::Ref<engine::GameObject>& object) {
    engine::GameObject* live = object.get();
    return live != nullptr ? live->transform() : nullptr;
}

} // namespace

// The strings are the keys under which the values are stored, so renaming one cuts it off from
// data saved under the old key. Keep a key as it is even when the member gets a new name.
void CameraController::Serialize(engine::Archive& archive) {
    archive.Field("_activePawnWeight", _activePawnWeight);
    archive.Field("_activePawnRadius", _activePawnRadius);
    archive.Field("_unselectedPlayerWeight", _unselectedPlayerWeight);
    archive.Field("_unselectedPlayerRadius", _unselectedPlayerRadius);
    archive.Field("_unselectedAIWeight", _unselectedAIWeight);
    archive.Field("_unselectedAIRadius", _unselectedAIRadius);
    archive.Field("_staticBallWeight", _staticBallWeight);
    archive.Field("_staticBallRadius", _staticBallRadius);
    archive.Field("_dynamicBallWeight", _dynamicBallWeight);
    archive.Field("_dynamicBallRadius", _dynamicBallRadius);
    // Applies to every tile from GetHighlightedTiles, and the group is rebuilt for ability
    // highlights as well as movement ones, so tuning this pair affects both.
    archive.Field("_movementTileWeight", _movementTileWeight);
    archive.Field("_movementTileRadius", _movementTileRadius);
    archive.Field("_centerTargetSelectedWeight", _centerTargetSelectedWeight);
    archive.Field("_centerTargetSelectedRadius", _centerTargetSelectedRadius);
    archive.Field("_centerTargetUnselectedWeight", _centerTargetUnselectedWeight);
    archive.Field("_centerTargetUnselectedRadius", _centerTargetUnselectedRadius);
    archive.Field("_aimingTargetWeight", _aimingTargetWeight);
    archive.Field("_aimingTargetRadius", _aimingTargetRadius);
    archive.Field("_aimingTargetDistance", _aimingTargetDistance);
    archive.Field("_courtPositionMin", _courtPositionMin);
    archive.Field("_courtPositionMax", _courtPositionMax);
    archive.Field("_aimTargetPositionMargin", _aimTargetPositionMargin);
    archive.Field("_selectedCameraMovementDamping", _selectedCameraMovementDamping);
    archive.Field("_selectedZoomDamping", _selectedZoomDamping);
    archive.Field("_unselectedCameraMovementDamping", _unselectedCameraMovementDamping);
    archive.Field("_unselectedZoomDamping", _unselectedZoomDamping);
    archive.Field("_aimingCameraMovementDamping", _aimingCameraMovementDamping);
    archive.Field("_aimingZoomDamping", _aimingZoomDamping);
    archive.Field("_unselectedMaxFOV", _unselectedMaxFOV);
    archive.Field("_selectedMaxFOV", _selectedMaxFOV);
    archive.Field("_defaultMinFOV", _defaultMinFOV);
    // Lower view limit reached at full aiming power; SetAimWeightAndMinimumView blends towards it
    // from _defaultMinFOV.
    archive.Field("_aimingMinFox", _aimingMinFox);
    archive.Field("_zoomNormalFOV", _zoomNormalFOV);
    archive.Field("_zoomSelectedFOV", _zoomSelectedFOV);
    archive.Field("_pinchToZoomDamping", _pinchToZoomDamping);
    archive.Field("_selectedDeadZoneWidth", _selectedDeadZoneWidth);
    archive.Field("_selectedDeadZoneHeight", _selectedDeadZoneHeight);
    archive.Field("_unselectedDeadZoneWidth", _unselectedDeadZoneWidth);
    archive.Field("_unselectedDeadZoneHeight", _unselectedDeadZoneHeight);
    archive.Field("_aimingDeadZoneWidth", _aimingDeadZoneWidth);
    archive.Field("_aimingDeadZoneHeight", _aimingDeadZoneHeight);
    archive.Field("_bossConfessionWeight", _bossConfessionWeight);
    archive.Field("_bossConfessionRadius", _bossConfessionRadius);
    archive.Field("_bossDialogWeight", _bossDialogWeight);
    archive.Field("_bossDialogRadius", _bossDialogRadius);
    archive.Field("_bossConfessionFOV", _bossConfessionFOV);
    archive.Field("_bossConfessionZoomIntroDamping", _bossConfessionZoomIntroDamping);
    archive.Field("_bossConfessionZoomInDamping", _bossConfessionZoomInDamping);
    archive.Field("_bossConfessionZoomOutDamping", _bossConfessionZoomOutDamping);
    archive.Field("_trailerCameraRadius", _trailerCameraRadius);
    // Also written at run time by SetTrailerCapture, so stored data can start the scene with
    // tracking already off.
    archive.Field("disableCameraTracking", disableCameraTracking);
}

// ---- Life cycle ------------------------------------------------------------------------------

void CameraController::Register() {
    // Registration happens here and not in Start, so other code can find the controller before the
    // rig is set up. Until Start has run, the methods have to cope with empty _orbit, _framing and
    // _targetGroup, which is why they test them.
    Service<CameraController>::Register();
    // The rig must not show the virtual camera before the controller has set it up.
    _virtualCamera = gameObject()->GetComponentInChildren<engine::VirtualCamera>(true);
    if (_virtualCamera) {
        _virtualCamera->SetEnabled(false);
    }
    _inConfessionOverride = false;
}

void CameraController::Start() {
    // The list is cleared and refilled on each rebuild, so reserving once avoids repeated growth
    // while the board keeps changing.
    _targets.reserve(kTargetListCapacity);
    // Second attempt, for a camera that did not exist yet when Register looked for it.
    if (!_virtualCamera) {
        _virtualCamera = gameObject()->GetComponentInChildren<engine::VirtualCamera>(true);
    }
    if (!_virtualCamera) {
        VirelLog::Error("CameraController: no VirtualCamera below " + gameObject()->name() + "; the camera stays fixed");
        return;
    }
    _orbit = _virtualCamera->gameObject()->GetComponent<engine::OrbitalFollow>();
    _framing = _virtualCamera->gameObject()->GetComponent<engine::GroupFraming>();
    _targetGroup = gameObject()->GetComponentInChildren<engine::TargetGroup>(true);
    // All three parts are needed together. Returning here means no helper objects, no
    // subscriptions, and a camera that Register disabled stays disabled.
    if (!_orbit || !_framing || !_targetGroup) {
        VirelLog::Error("CameraController: the virtual camera needs an OrbitalFollow and a GroupFraming, and the "
                        "controller a TargetGroup; the camera stays fixed");
        return;
    }

    engine::GameObject* center = engine::GameObject::Create("CenterTargetingObject", gameObject()->scene());
    center->transform()->SetPosition(kBoardCenter);
    _centerTarget = center;
    // These copies are the live values; UpdateTargetGroup overwrites them on each rebuild, while
    // the serialized ones stay untouched as the source.
    _centerTargetWeight = _centerTargetUnselectedWeight;
    _centerTargetRadius = _centerTargetUnselectedRadius;
    engine::GameObject* aim = engine::GameObject::Create("AimTargetingObject", gameObject()->scene());
    aim->transform()->SetPosition(kBoardCenter);
    _aimTarget = aim;
    _aimTargetWeight = _aimingTargetWeight;
    _aimTargetRadius = _aimingTargetRadius;

    // Following the centre object but looking at the group splits the two jobs: the orbit keeps a
    // steady pivot while the view direction and framing react to the pawns.
    _virtualCamera->SetFollow(center->transform());
    _virtualCamera->SetLookAt(_targetGroup.get());
    UpdateTargetGroup();
    Subscribe();
    UpdateCameraComposerSettings(false, false);
    _framing->SetMinimumFOV(_defaultMinFOV);
    // Enabled only once follow, look-at, targets and view limits are in place, so it does not
    // start from a half-configured rig.
    _virtualCamera->SetEnabled(true);

    LevelData* level = nullptr;
    if (MatchManager* match = Match()) {
        level = match->CurrentLevel();
    }
    if (level == nullptr) {
        // The match start routine may not have taken its level yet.
        level = engine::FindObjectOfType<LevelData>();
    }
    // Needs _orbit, found above. Without a level the orbit starts at angle 0.
    SetCameraRotation(level != nullptr ? level->StartingCameraAngle() : 0.0f);
}

// The handlers capture this, so they must be gone before the object is.
void CameraController::OnDestroy() {
    Unsubscribe();
    Service<CameraController>::OnDestroy();
}

// Each handler is added with this as its owner, which is the key RemoveAll uses later. Start is
// the one caller, so a manager whose service is not valid at that moment gets no handler
// afterwards. A new event added here needs its counterpart in Unsubscribe.
void CameraController::Subscribe() {
    if (TeamManager* teams = Teams()) {
        teams->OnPawnEliminated.Add(this, [this](PawnHandler*) { UpdateTargetGroup(); });
        teams->OnPawnSpawnedDuringMatch.Add(this, [this](PawnHandler*) { UpdateTargetGroup(); });
    }
    if (BoardManager* board = Board()) {
        board->OnMovementOnBoardInProgress.Add(this, [this](bool) {
            BoardManager* current = Board();
            PawnHandler* acting = current != nullptr ? current->CurrentActionTakingCharacter() : nullptr;
            // Remembers the acting Team2 pawn, because FocusPawn reads this reference during that
            // team's turn and not the board's selection. It must be stored before the rebuild
            // below, or the camera would still use the previous focus.
            if (acting != nullptr && acting->PawnTeam == Team::Team2) {
                _lastSelectedAI = acting;
            }
            UpdateTargetGroup();
        });
        board->OnPawnSelected.Add(this, [this](PawnHandler* pawn) { OnPawnSelected(pawn); });
        board->OnHighlightAbilityTiles.Add(this, [this]() { UpdateTargetGroup(); });
        board->OnHighlightMovementTiles.Add(this, [this]() { UpdateTargetGroup(); });
    }
    if (MatchManager* match = Match()) {
        match->OnTeamTurnStarted.Add(this, [this](Team, bool, bool) {
            // Cleared before the rebuild so that a Team2 turn begins without a focus, showing the
            // general view, until one of its pawns acts.
            _lastSelectedAI.reset();
            UpdateTargetGroup();
        });
    }
    _subscribed = true;
}

void CameraController::Unsubscribe() {
    // Nothing was added if Start returned early, and a second call finds the flag already cleared.
    if (!_subscribed) {
        return;
    }
    _subscribed = false;
    if (TeamManager* teams = Teams()) {
        teams->OnPawnEliminated.RemoveAll(this);
        teams->OnPawnSpawnedDuringMatch.RemoveAll(this);
    }
    if (BoardManager* board = Board()) {
        board->OnMovementOnBoardInProgress.RemoveAll(this);
        board->OnPawnSelected.RemoveAll(this);
        board->OnHighlightAbilityTiles.RemoveAll(this);
        board->OnHighlightMovementTiles.RemoveAll(this);
    }
    if (MatchManager* match = Match()) {
        match->OnTeamTurnStarted.RemoveAll(this);
    }
    // The aiming handlers sit on the pawn itself, not on a manager, so they need their own
    // removal. The reference is empty if no pawn was selected or it no longer exists.
    if (PawnHandler* previous = _lastSelectedPawn.get()) {
        previous->OnAimingChanged.RemoveAll(this);
        previous->OnAbilityAimingChanged.RemoveAll(this);
        previous->OnAimDirectionChanged.RemoveAll(this);
        previous->OnAbilityAimDirectionChanged.RemoveAll(this);
    }
}

// ---- Focus and target group ------------------------------------------------------------------

PawnHandler* CameraController::FocusPawn() const {
    // Picks whom the camera centres on. In a Team2 turn it is the last pawn seen acting, or null
    // before the first one moves, whatever the board has selected. Otherwise the selected pawn
    // wins, and the acting one fills in when nothing is selected, so the view stays with a pawn
    // that moves after being deselected.
    MatchManager* match = Match();
    if (match != nullptr && match->CurrentActiveTeam() == Team::Team2) {
        return _lastSelectedAI.get();
    }
    BoardManager* board = Board();
    if (board == nullptr) {
        return nullptr;
    }
    if (PawnHandler* selected = board->SelectedPawn()) {
        return selected;
    }
    return board->CurrentActionTakingCharacter();
}

engine::Transform* CameraController::CenterTarget() const { return TransformOf(_centerTarget); }
engine::Transform* CameraController::AimTarget() const { return TransformOf(_aimTarget); }

// Prefers the pawn's dedicated camera target and falls back to its own transform, so null comes
// back only for a null pawn or one without a transform.
engine::Transform* CameraController::CameraTargetOf(PawnHandler* pawn) {
    if (pawn == nullptr) {
        return nullptr;
    }
    engine::Transform* target = pawn->CameraTarget();
    return target != nullptr ? target : pawn->transform();
}

// Rebuilds the whole list from the current board state instead of patching it, so handlers can
// call it in any order and repeatedly without duplicates piling up. During a confession it leaves
// the list alone, otherwise a board event would pull the view off the speakers.
void CameraController::UpdateTargetGroup() {
    if (_inConfessionOverride || !_targetGroup) {
        return;
    }
    _targets.clear();
    PawnHandler* focus = FocusPawn();

    // Trailer capture frames the centre alone, with its own radius. The focus still decides which
    // centre weight is used, but with a single member no pawn pulls the view.
    if (disableCameraTracking) {
        _centerTargetWeight = focus != nullptr ? _centerTargetSelectedWeight : _centerTargetUnselectedWeight;
        _centerTargetRadius = _trailerCameraRadius;
    } else if (focus != nullptr) {
        _centerTargetWeight = _centerTargetSelectedWeight;
        _centerTargetRadius = _centerTargetSelectedRadius;
    } else {
        _centerTargetWeight = _centerTargetUnselectedWeight;
        _centerTargetRadius = _centerTargetUnselectedRadius;
    }
    engine::Transform* center = CenterTarget();
    auto add = [this](engine::Transform* target, float weight, float radius) {
        if (target != nullptr) {
            _targets.push_back(engine::TargetGroup::Target{engine::Ref<engine::GameObject>(target->gameObject()),
                                                           weight, radius});
        }
    };
    // The centre is added in every mode, so the group still has a member when there is no focus.
    add(center, _centerTargetWeight, _centerTargetRadius);

    // Pawns, balls and tiles join only when there is a focus. With none, the list is just the
    // centre and the view rests on the board as a whole.
    if (focus != nullptr && !disableCameraTracking) {
        if (TeamManager* teams = Teams()) {
            for (PawnHandler* pawn : teams->GetAllActivePawns()) {
                // The focus is tested before the team, so it gets the active weight whichever side
                // it is on; the rest split into Team1 and all others.
                if (pawn == focus) {
                    add(CameraTargetOf(pawn), _activePawnWeight, _activePawnRadius);
                } else if (pawn->PawnTeam == Team::Team1) {
                    add(CameraTargetOf(pawn), _unselectedPlayerWeight, _unselectedPlayerRadius);
                } else {
                    add(CameraTargetOf(pawn), _unselectedAIWeight, _unselectedAIRadius);
                }
            }
        }
        if (BoardManager* board = Board()) {
            for (StaticBallHandler* ball : board->GetActiveStaticBalls()) {
                if (ball != nullptr) {
                    add(ball->transform(), _staticBallWeight, _staticBallRadius);
                }
            }
            for (TileHandler* tile : board->GetHighlightedTiles()) {
                if (tile != nullptr) {
                    add(tile->transform(), _movementTileWeight, _movementTileRadius);
                }
            }
            DynamicBallHandler* flying = board->DynamicBallInstance();
            // The instance can exist without being in play, so only one that is active in the
            // hierarchy counts as a target.
            if (flying != nullptr && flying->gameObject()->activeInHierarchy()) {
                add(flying->transform(), _dynamicBallWeight, _dynamicBallRadius);
            }
        }
    }
    _targetGroup->SetTargets(_targets);
}

// ---- Framing modes ---------------------------------------------------------------------------

void CameraController::ApplyMovementAndFrameDamping(float movement, float frame) {
    if (!_framing) {
        return;
    }
    _framing->SetHorizontalDamping(movement);
    _framing->SetVerticalDamping(movement);
    _framing->SetFrameDamping(frame);
}

// Chooses one of three presets: aiming beats selected, and selected beats unselected. Aiming keeps
// the wide _unselectedMaxFOV, so the camera may open up to show where the throw goes, while its
// damping and dead zone are its own. A confession blocks the call so that its pinned view
// survives.
void CameraController::UpdateCameraComposerSettings(bool characterSelected, bool isAiming) {
    if (_inConfessionOverride || !_framing) {
        return;
    }
    // On a gamepad the unselected preset is used throughout. As the flag is overwritten before
    // being stored, a pinch would then also use _zoomNormalFOV.
    if (VirelInput::InGamepadMode()) {
        characterSelected = false;
        isAiming = false;
    }
    _characterSelected = characterSelected;
    float movement = _unselectedCameraMovementDamping;
    float frame = _unselectedZoomDamping;
    float maxView = _unselectedMaxFOV;
    float deadWidth = _unselectedDeadZoneWidth;
    float deadHeight = _unselectedDeadZoneHeight;
    if (isAiming) {
        movement = _aimingCameraMovementDamping;
        frame = _aimingZoomDamping;
        maxView = _unselectedMaxFOV;
        deadWidth = _aimingDeadZoneWidth;
        deadHeight = _aimingDeadZoneHeight;
    } else if (characterSelected) {
        movement = _selectedCameraMovementDamping;
        frame = _selectedZoomDamping;
        maxView = _selectedMaxFOV;
        deadWidth = _selectedDeadZoneWidth;
        deadHeight = _selectedDeadZoneHeight;
    }
    ApplyMovementAndFrameDamping(movement, frame);
    _framing->SetMaximumFOV(maxView);
    _framing->SetDeadZoneWidth(deadWidth);
    _framing->SetDeadZoneHeight(deadHeight);
    // Kept so that UpdatePinchZoom can restore the preset when the pinch ends, as the pinch
    // overwrites both values on the framing.
    _currentTargetMaxFOV = maxView;
    _currentFrameDamping = frame;
}

// ---- Selection and aiming --------------------------------------------------------------------

void CameraController::OnPawnSelected(PawnHandler* pawn) {
    // Under trailer capture a selection is handled as a deselection, which also means no aiming
    // handlers are attached and aiming cannot move the camera.
    if (disableCameraTracking) {
        pawn = nullptr;
    }
    UpdateCameraComposerSettings(pawn != nullptr, false);
    UpdateTargetGroup();
    // Removal comes before the new handlers are added, so selecting the same pawn twice still
    // leaves one set on it, and a deselected pawn stops steering the camera.
    if (PawnHandler* previous = _lastSelectedPawn.get()) {
        previous->OnAimingChanged.RemoveAll(this);
        previous->OnAbilityAimingChanged.RemoveAll(this);
        previous->OnAimDirectionChanged.RemoveAll(this);
        previous->OnAbilityAimDirectionChanged.RemoveAll(this);
    }
    _lastSelectedPawn = pawn;
    if (pawn != nullptr) {
        pawn->OnAimingChanged.Add(this, [this](bool aiming) { OnAimingChanged(aiming); });
        pawn->OnAbilityAimingChanged.Add(this, [this](bool aiming) { OnAimingChanged(aiming); });
        pawn->OnAimDirectionChanged.Add(this, [this](const ThrowAimData& aim) { OnThrowAimChanged(aim); });
        pawn->OnAbilityAimDirectionChanged.Add(
            this, [this](glm::vec3 direction, float power) { OnAbilityAimChanged(direction, power); });
    }
}

// Start of aiming swaps the whole list for two members, the pawn and the aim object, so other
// pawns and tiles stop pulling the view. End of aiming takes out the aim object's influence and
// restores the default lower limit and the matching preset.
void CameraController::OnAimingChanged(bool aiming) {
    if (aiming) {
        if (_inConfessionOverride || !_targetGroup) {
            return;
        }
        PawnHandler* pawn = FocusPawn();
        if (pawn == nullptr) {
            pawn = _lastSelectedPawn.get();
        }
        _targets.clear();
        if (engine::Transform* target = CameraTargetOf(pawn)) {
            _targets.push_back(engine::TargetGroup::Target{engine::Ref<engine::GameObject>(target->gameObject()),
                                                           _activePawnWeight, _activePawnRadius});
        }
        if (engine::Transform* aim = AimTarget()) {
            if (pawn != nullptr) {
                // The aim object starts on the pawn with weight 0, so it adds no pull until a
                // direction or power arrives and the view does not jump to where the last aim
                // ended.
                aim->SetPosition(pawn->transform()->position());
            }
            _aimTargetWeight = 0.0f;
            _targets.push_back(engine::TargetGroup::Target{engine::Ref<engine::GameObject>(aim->gameObject()),
                                                           _aimTargetWeight, _aimTargetRadius});
        }
        _targetGroup->SetTargets(_targets);
        UpdateCameraComposerSettings(pawn != nullptr, true);
        return;
    }
    _aimTargetWeight = 0.0f;
    if (_targetGroup) {
        _targetGroup->SetWeight(_targetGroup->FindMember(AimTarget()), 0.0f);
    }
    if (_framing) {
        _framing->SetMinimumFOV(_defaultMinFOV);
    }
    BoardManager* board = Board();
    UpdateCameraComposerSettings(board != nullptr && board->SelectedPawn() != nullptr, false);
}

// Power scales two things. The weight grows in proportion, while the lower view limit moves from
// _defaultMinFOV to _aimingMinFox. At power 0.5 the weight is half of _aimingTargetWeight and the
// limit lies midway. At 1.5 the weight is one and a half times, but the limit stops at
// _aimingMinFox because only that part is clamped.
void CameraController::SetAimWeightAndMinimumView(float power) {
    _aimTargetWeight = power * _aimingTargetWeight;
    if (_targetGroup) {
        _targetGroup->SetWeight(_targetGroup->FindMember(AimTarget()), _aimTargetWeight);
    }
    if (_framing) {
        _framing->SetMinimumFOV(_defaultMinFOV + std::clamp(power, 0.0f, 1.0f) * (_aimingMinFox - _defaultMinFOV));
    }
}

void CameraController::OnThrowAimChanged(const ThrowAimData& aim) {
    engine::Transform* target = AimTarget();
    PawnHandler* pawn = _lastSelectedPawn.get();
    if (target == nullptr || pawn == nullptr) {
        return;
    }
    // Keeps the aim object within the court plus a margin on x and z, so aiming outwards from the
    // edge does not drag the view far off the board. Height stays that of the pawn.
    const float low = _courtPositionMin - _aimTargetPositionMargin;
    const float high = _courtPositionMax + _aimTargetPositionMargin;
    // The angle is in radians in the floor plane: 0 points along +x and a quarter turn along +z.
    // The distance is fixed here, and power acts through the weight alone.
    glm::vec3 point = pawn->transform()->position() +
                      glm::vec3(std::cos(aim.Angle), 0.0f, std::sin(aim.Angle)) * _aimingTargetDistance;
    point.x = std::clamp(point.x, low, high);
    point.z = std::clamp(point.z, low, high);
    target->SetPosition(point);
    SetAimWeightAndMinimumView(aim.Power);
}

void CameraController::OnAbilityAimChanged(glm::vec3 direction, float power) {
    engine::Transform* target = AimTarget();
    PawnHandler* pawn = _lastSelectedPawn.get();
    if (target == nullptr || pawn == nullptr) {
        return;
    }
    // Unlike a throw, power also scales the distance: with a unit direction, power 0.5 puts the
    // object at half of _aimingTargetDistance. The position is not clamped to the court.
    target->SetPosition(pawn->transform()->position() + direction * power * _aimingTargetDistance);
    SetAimWeightAndMinimumView(power);
}

// ---- Confessions and capture -----------------------------------------------------------------

void CameraController::SetConfessionDialogCamera(engine::Transform* heroine, PawnHandler* boss) {
    // Set before the guard so that normal rebuilds and presets are held off even when there is no
    // target group. EndOfConfessionZoomOut has to follow at some point, as nothing else after
    // start-up clears it.
    _inConfessionOverride = true;
    if (!_targetGroup) {
        return;
    }
    _targets.clear();
    if (engine::Transform* center = CenterTarget()) {
        // Uses the centre weight left by the last UpdateTargetGroup, so it depends on whether a
        // pawn had the focus just before the dialog.
        _targets.push_back(engine::TargetGroup::Target{engine::Ref<engine::GameObject>(center->gameObject()),
                                                       _centerTargetWeight, _centerTargetRadius});
    }
    if (heroine != nullptr) {
        _targets.push_back(engine::TargetGroup::Target{engine::Ref<engine::GameObject>(heroine->gameObject()),
                                                       _bossDialogWeight, _bossDialogRadius});
    }
    if (engine::Transform* bossTarget = CameraTargetOf(boss)) {
        _targets.push_back(engine::TargetGroup::Target{engine::Ref<engine::GameObject>(bossTarget->gameObject()),
                                                       _bossDialogWeight, _bossDialogRadius});
    }
    _targetGroup->SetTargets(_targets);
    ApplyMovementAndFrameDamping(_bossConfessionZoomIntroDamping, _bossConfessionZoomIntroDamping);
}

void CameraController::SetConfessionBossChange(PawnHandler* boss) {
    _inConfessionOverride = true;
    if (!_targetGroup || !_framing) {
        return;
    }
    // The boss becomes the only target, dropping the centre and the heroine from the dialog view.
    _targets.clear();
    if (engine::Transform* bossTarget = CameraTargetOf(boss)) {
        _targets.push_back(engine::TargetGroup::Target{engine::Ref<engine::GameObject>(bossTarget->gameObject()),
                                                       _bossConfessionWeight, _bossConfessionRadius});
    }
    _targetGroup->SetTargets(_targets);
    // Equal lower and upper limits pin the view to a single value, so the framing cannot zoom to
    // fit the group.
    _framing->SetMinimumFOV(_bossConfessionFOV);
    _framing->SetMaximumFOV(_bossConfessionFOV);
    ApplyMovementAndFrameDamping(_bossConfessionZoomInDamping, _bossConfessionZoomInDamping);
}

void CameraController::EndOfConfessionZoomOut() {
    // Cleared first, so events from here on may rebuild the list and apply presets again. The
    // zoom-out damping set below lasts until the next preset replaces it.
    _inConfessionOverride = false;
    if (!_framing) {
        return;
    }
    _framing->SetMaximumFOV(_unselectedMaxFOV);
    _framing->SetMinimumFOV(_defaultMinFOV);
    ApplyMovementAndFrameDamping(_bossConfessionZoomOutDamping, _bossConfessionZoomOutDamping);
}

void CameraController::SetTrailerCapture(bool capture) {
    disableCameraTracking = capture;
    // Rebuilds at once so the change shows without waiting for a board event.
    UpdateTargetGroup();
}

// ---- Orbit -----------------------------------------------------------------------------------

float CameraController::TargetAngle() const { return _orbit ? _orbit->HorizontalAxis() : 0.0f; }

// Sets the axis directly, with no sound and no check for a pinch. Start and
// TransitionCameraToAngle rely on that; player input goes through RotateCamera.
void CameraController::SetCameraRotation(float angle) {
    if (_orbit) {
        _orbit->SetHorizontalAxis(angle);
    }
}

void CameraController::RotateCamera(float delta) {
    // Fingers spread for a zoom also drag, so rotation is ignored for as long as the pinch lasts.
    if (_isZooming) {
        return;
    }
    SetCameraRotation(TargetAngle() + delta);
    CameraRotationAudio::Speed(delta);
    if (delta != 0.0f) {
        // The timer is exactly 0 only when no rotation sound is held, so a continuous drag reports
        // one start. Each further movement just refills the timer, and LateUpdate reports the stop
        // once it runs out.
        if (_audioTimer == 0.0f) {
            CameraRotationAudio::Started();
        }
        _audioTimer = kRotationAudioHold;
    }
}

void CameraController::RotateCameraWithFrameRateFix(float delta, bool respectInvertOption) {
    // Takes delta as the amount for a frame at 60 per second and scales it to the real frame time.
    // At 30 frames per second the factor is 2, so the speed per second stays the same.
    delta *= engine::Time::deltaTime() / (1.0f / 60.0f);
    if (respectInvertOption && SettingsPref::InvertCamera()) {
        delta = -delta;
    }
    RotateCamera(delta);
}

// Turns to the angle along the shorter way with an eased motion. The routine can outlive the
// controller between frames, hence the Ref that is tested after each wait before any member is
// touched.
engine::Routine CameraController::TransitionCameraToAngle(float angle) {
    engine::Ref<CameraController> self(this);
    const float start = TargetAngle();
    float d = angle - start;
    // Wraps the difference into 0 to 360, then takes values above 180 the other way round. From
    // 350 to 10 it goes from -340 to 20, so the end is 370; from 10 to 350 it is 340, becomes -20,
    // and the end is -10. The end may thus lie outside 0 to 360 on purpose, to keep the path
    // short.
    d = std::clamp(d - std::floor(d / 360.0f) * 360.0f, 0.0f, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    const float end = start + d;
    float elapsed = 0.0f;
    while (elapsed < kTransitionDuration) {
        float s = std::clamp(elapsed / kTransitionDuration, 0.0f, 1.0f);
        // Smoothstep easing, slow at both ends: a quarter of the time gives about 0.16 of the
        // turn.
        s = s * s * (3.0f - 2.0f * s);
        if (!self) {
            co_return;
        }
        SetCameraRotation((1.0f - s) * start + s * end);
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame{};
    }
    if (!self) {
        co_return;
    }
    // The loop ends once the time is used up, without having drawn the last step, so the exact end
    // angle is set here.
    SetCameraRotation(end);
    co_await engine::NextFrame{};
}

// ---- Per frame -------------------------------------------------------------------------------

void CameraController::Update() { UpdatePinchZoom(); }

void CameraController::UpdatePinchZoom() {
    bool zooming = false;
    if (engine::Touchscreen* screen = engine::Touchscreen::current()) {
        std::vector<engine::TouchState> touches;
        for (const engine::InputControl* control : screen->touches()) {
            const engine::TouchState touch = engine::Touchscreen::ReadTouch(control);
            if (touch.phase != engine::TouchPhase::None) {
                touches.push_back(touch);
            }
        }
        // Only the first two live touches count, and both must still be in progress; lifting
        // either finger ends the zoom.
        if (touches.size() >= 2 && touches[0].isInProgress() && touches[1].isInProgress()) {
            const float now = glm::length(touches[0].position - touches[1].position);
            const float then = glm::length(touches[0].startPosition - touches[1].startPosition);
            // Compares the finger gap now with the gap where the touches began, so only spreading
            // zooms. Moving the fingers back together below the threshold ends it.
            zooming = now - then > kPinchZoomDistance;
        }
    }
    // The framing is written only when the state flips, not on every frame of a held pinch.
    if (zooming == _isZooming) {
        return;
    }
    _isZooming = zooming;
    if (!_framing) {
        return;
    }
    if (zooming) {
        const float view = _characterSelected ? _zoomSelectedFOV : _zoomNormalFOV;
        _framing->SetMinimumFOV(view);
        _framing->SetMaximumFOV(view);
        _framing->SetFrameDamping(_pinchToZoomDamping);
    } else {
        _framing->SetMaximumFOV(_currentTargetMaxFOV);
        _framing->SetMinimumFOV(_defaultMinFOV);
        _framing->SetFrameDamping(_currentFrameDamping);
    }
}

void CameraController::LateUpdate() {
    if (_audioTimer <= 0.0f) {
        return;
    }
    // Unscaled time lets the sound stop even while game time is paused. Clamping to 0 makes the
    // equality test below reliable: 0.01 left and a 0.016 frame give exactly 0, so the stop is
    // reported once and later frames return early.
    _audioTimer = std::max(0.0f, _audioTimer - engine::Time::unscaledDeltaTime());
    if (_audioTimer == 0.0f) {
        CameraRotationAudio::Stopped();
    }
}

} // namespace virel
