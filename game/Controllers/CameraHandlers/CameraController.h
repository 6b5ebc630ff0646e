#pragma once
// The match camera. It does not move the camera itself: it decides what the
// rig's one orbiting virtual camera frames (a weighted target group) and how
// tightly and how fast: the whole board without a focus pawn, the acting pawn
// with the pawns, balls and highlighted tiles around it, the thrower and a
// point ahead of its aim while aiming, and boss close-ups in confessions. It
// also turns the orbit (drags, buttons, level scripts) and zooms in while two
// fingers spread on the screen.
#include <vector>

#include <glm/glm.hpp>

#include "engine/camera/TargetGroup.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "kestrel/core/Service.h"

namespace engine {
class GameObject;
class GroupFraming;
class OrbitalFollow;
class Transform;
class VirtualCamera;
} // namespace engine

namespace virel {

class PawnHandler;
struct ThrowAimData;
enum class Team : int;

class CameraController : public kestrel::Service<CameraController> {
public:
    static constexpr int kTargetListCapacity = 40;
    // Seconds of silence after the last turn before the movement-stopped sound.
    static constexpr float kRotationAudioHold = 0.25f;
    static constexpr float kPinchZoomDistance = 200.0f;
    static constexpr float kTransitionDuration = 0.75f;

    void Serialize(engine::Archive& archive) override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // ---- Orbit ---------------------------------------------------------------------------------
    // The orbit axis value in degrees, never wrapped.
    float TargetAngle() const;
    void SetCameraRotation(float angle);
    // Turns the orbit the shorter way to `angle` over 0.75 s of game time, smoothed at both ends.
    engine::Routine TransitionCameraToAngle(float angle);
    // Ignored while pinch-zooming.
    void RotateCamera(float delta);
    // Scales delta to a 60 Hz frame; negates it when asked to and the player inverted the camera.
    void RotateCameraWithFrameRateFix(float delta, bool respectInvertOption);

    // ---- Framing -------------------------------------------------------------------------------
    void UpdateTargetGroup();
    void UpdateCameraComposerSettings(bool characterSelected, bool isAiming);
    void SetConfessionDialogCamera(engine::Transform* heroine, PawnHandler* boss);
    void SetConfessionBossChange(PawnHandler* boss);
    void EndOfConfessionZoomOut();
    void SetTrailerCapture(bool capture);
    // Capture mode: track only the board centre and ignore selection.
    bool disableCameraTracking = false;

    // ---- State ---------------------------------------------------------------------------------
    // Team2's turn: the last Team2 pawn that acted in it; Team1's: the selected pawn, else the one acting.
    PawnHandler* FocusPawn() const;
    engine::VirtualCamera* VirtualCamera() const { return _virtualCamera.get(); }
    engine::TargetGroup* TargetGroup() const { return _targetGroup.get(); }
    engine::Transform* CenterTarget() const;
    engine::Transform* AimTarget() const;
    bool IsZooming() const { return _isZooming; }
    bool InConfessionOverride() const { return _inConfessionOverride; }
    float AudioTimer() const { return _audioTimer; }

    // Designer values, with the creation defaults.
    float _activePawnWeight = 2.0f, _activePawnRadius = 2.0f;
    float _unselectedPlayerWeight = 1.0f, _unselectedPlayerRadius = 2.0f;
    float _unselectedAIWeight = 1.0f, _unselectedAIRadius = 1.0f;
    float _staticBallWeight = 1.0f, _staticBallRadius = 1.0f;
    float _dynamicBallWeight = 3.0f, _dynamicBallRadius = 1.0f;
    float _movementTileWeight = 0.3f, _movementTileRadius = 1.0f;
    float _centerTargetSelectedWeight = 1.0f, _centerTargetSelectedRadius = 2.0f;
    float _centerTargetUnselectedWeight = 1.3f, _centerTargetUnselectedRadius = 3.0f;
    float _aimingTargetWeight = 1.0f, _aimingTargetRadius = 1.0f;
    float _aimingTargetDistance = 4.0f;
    float _courtPositionMin = -0.5f, _courtPositionMax = 7.5f;
    float _aimTargetPositionMargin = 0.5f;
    float _selectedCameraMovementDamping = 3.0f, _selectedZoomDamping = 2.0f;
    float _unselectedCameraMovementDamping = 5.0f, _unselectedZoomDamping = 7.0f;
    float _aimingCameraMovementDamping = 1.0f, _aimingZoomDamping = 1.0f;
    float _unselectedMaxFOV = 60.0f;
    float _selectedMaxFOV = 25.0f;
    float _defaultMinFOV = 22.0f;
    float _aimingMinFox = 27.0f;
    float _zoomNormalFOV = 20.0f, _zoomSelectedFOV = 16.0f;
    float _pinchToZoomDamping = 2.0f;
    float _selectedDeadZoneWidth = 0.1f, _selectedDeadZoneHeight = 0.1f;
    float _unselectedDeadZoneWidth = 0.0f, _unselectedDeadZoneHeight = 0.0f;
    float _aimingDeadZoneWidth = 0.0f, _aimingDeadZoneHeight = 0.0f;
    float _bossConfessionWeight = 2.0f, _bossConfessionRadius = 2.0f;
    float _bossDialogWeight = 2.0f, _bossDialogRadius = 1.0f;
    float _bossConfessionFOV = 16.0f;
    float _bossConfessionZoomIntroDamping = 5.0f;
    float _bossConfessionZoomInDamping = 1.5f;
    float _bossConfessionZoomOutDamping = 5.0f;
    float _trailerCameraRadius = 4.0f;

protected:
    void Register() override;

private:
    void Subscribe();
    void Unsubscribe();
    void OnPawnSelected(PawnHandler* pawn);
    void OnAimingChanged(bool aiming);
    void OnThrowAimChanged(const ThrowAimData& aim);
    void OnAbilityAimChanged(glm::vec3 direction, float power);
    void SetAimWeightAndMinimumView(float power);
    void ApplyMovementAndFrameDamping(float movement, float frame);
    void UpdatePinchZoom();
    static engine::Transform* CameraTargetOf(PawnHandler* pawn);

    engine::Ref<engine::VirtualCamera> _virtualCamera;
    engine::Ref<engine::OrbitalFollow> _orbit;
    engine::Ref<engine::GroupFraming> _framing;
    engine::Ref<engine::TargetGroup> _targetGroup;
    engine::Ref<engine::GameObject> _centerTarget;
    engine::Ref<engine::GameObject> _aimTarget;
    float _centerTargetWeight = 1.3f;
    float _centerTargetRadius = 3.0f;
    float _aimTargetWeight = 1.0f;
    float _aimTargetRadius = 1.0f;
    engine::Ref<PawnHandler> _lastSelectedAI;
    engine::Ref<PawnHandler> _lastSelectedPawn;
    std::vector<engine::TargetGroup::Target> _targets;
    float _audioTimer = 0.0f;
    bool _isZooming = false;
    float _currentTargetMaxFOV = 60.0f;
    float _currentFrameDamping = 7.0f;
    bool _characterSelected = false;
    bool _inConfessionOverride = false;
    bool _subscribed = false;
};

} // namespace virel
