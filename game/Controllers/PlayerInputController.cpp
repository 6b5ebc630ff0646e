/*
 * Runs an aim from begin to confirm or cancel around one stored ThrowAimData, a power gate and a
 * critical timer. Each update gates the power, refreshes the aim data, then the timer, then the
 * drawn line and the pawn, in that order, because each step reads the one before. Confirm and
 * cancel both close through EndAim. The critical timer is static and takes its timer by reference,
 * so another controller can run it on its own state.
 */
#include "game/Controllers/PlayerInputController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/Audio/AudioManager.h"
#include "game/Controllers/AimLineRenderer.h"
#include "game/Core/Abilities/IPlayerAimSelect.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/PawnHandler.h"
#include "game/Core/Logging/VirelLog.h"
#include "game/Core/Managers/BoardManager.h"
#include "game/MetaGame/SettingsPref.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PlayerInputController);

namespace {

// Sounds are optional: a scene without the audio manager plays none.
AudioManager* Audio() {
    return kestrel::Service<AudioManager>::IsValid() ? kestrel::Service<AudioManager>::Instance() : nullptr;
}

void PostGrowStarted() {
    if (AudioManager* audio = Audio()) {
        audio->PlayCriticalWindowGrowStarted();
    }
}

void PostWindowStopped() {
    if (AudioManager* audio = Audio()) {
        audio->SetCriticalWindowStopped();
    }
}

void SetAimPower(float power, PawnHandler* pawn) {
    if (AudioManager* audio = Audio()) {
        audio->SetAimPower(power, pawn);
    }
}

} // namespace

void PlayerInputController::Serialize(engine::Archive& archive) {
    archive.Field("_aimLineRenderer", _aimLineRendererName);
    if (archive.IsWriting()) {
        engine::Json& out = *archive.output();
        out["_throwSettings"] = engine::ToJsonValue(_throwSettings);
        out["AccessibilitySettings"] = engine::ToJsonValue(_accessibilitySettings);
        return;
    }
    const engine::Json* fields = archive.input();
    if (fields == nullptr || !fields->is_object()) {
        return;
    }
    // A key that is absent keeps the settings already held, so older or partial data still loads.
    if (const auto it = fields->find("_throwSettings"); it != fields->end()) {
        _throwSettings = ThrowSettings::FromField(*it, archive.context());
    }
    if (const auto it = fields->find("AccessibilitySettings"); it != fields->end()) {
        _accessibilitySettings = virel::AccessibilitySettings::FromField(*it, archive.context());
    }
}

void PlayerInputController::Register() {
    Service<PlayerInputController>::Register();
    // A missing line is logged and not fatal, since each use of it checks for null.
    if (GetAimLineRenderer() == nullptr) {
        VirelLog::Error("PlayerInputController: no AimLineRenderer on the object '" + _aimLineRendererName +
                        "'; throws are aimed without a drawn line");
    }
}

AimLineRenderer* PlayerInputController::GetAimLineRenderer() {
    if (!_aimLineRenderer && !_aimLineRendererName.empty()) {
        if (engine::GameObject* holder = engine::GameObject::Find(_aimLineRendererName)) {
            _aimLineRenderer = holder->GetComponent<AimLineRenderer>();
        }
    }
    return _aimLineRenderer.get();
}

void PlayerInputController::SetAimLineVisible(bool visible) {
    if (AimLineRenderer* line = GetAimLineRenderer()) {
        line->AimLineVisible(visible);
    }
}

void PlayerInputController::BeginThrowAim(PawnHandler* pawn) {
    if (pawn == nullptr) {
        VirelLog::Error("BeginThrowAim was called without a pawn");
        return;
    }
    // With the gate shut, the first update has to reach the begin threshold, whatever the previous
    // aim left behind.
    _isPowerOverThreshold = false;
    _criticalWindowTimer = 0.0f;
    if (BoardManager* board = BoardManager::Instance()) {
        board->SetAimStarted(pawn);
    }
    PostGrowStarted();
    pawn->ChangeCriticalHintVisible(true);
    SetAimLineVisible(true);
}

void PlayerInputController::UpdateThrowAim(PawnHandler* pawn, glm::vec2 direction, float normalisedPower) {
    if (pawn == nullptr) {
        VirelLog::Error("UpdateThrowAim was called without a pawn");
        return;
    }
    // Two thresholds stop the aim from flickering near the limit. If begin were 0.3 and cancel
    // 0.2, a power of 0.25 would keep an open gate open but would not open a shut one.
    const float threshold = _isPowerOverThreshold ? _throwSettings.NormalisedThrowPowerCancelThreshold
                                                  : _throwSettings.NormalisedThrowPowerBeginThreshold;
    _isPowerOverThreshold = normalisedPower >= threshold;

    _aimData.Thrower = pawn;
    _aimThrower = pawn;
    _aimData.Tile = pawn->MapPos();
    _aimData.IsCritical = false;
    // Below the gate the aim carries zero power, which also makes the timer call below reset a
    // running critical cycle.
    _aimData.Power = _isPowerOverThreshold ? normalisedPower : 0.0f;
    // A stick at rest has no direction: the last counted angle stands.
    if (_isPowerOverThreshold && (direction.x != 0.0f || direction.y != 0.0f)) {
        _aimData.Angle = std::atan2(direction.y, direction.x);
    }
    // Needs the gated power set above, and must come before CalculateThrow and SetAim so that both
    // see the critical flag.
    _aimData.IsCritical = UpdateCriticalThrowTimer(pawn, _throwSettings, _aimData.Power, _criticalWindowTimer);

    if (_isPowerOverThreshold) {
        BoardManager* board = BoardManager::Instance();
        AimLineRenderer* line = GetAimLineRenderer();
        if (board != nullptr && line != nullptr) {
            line->SetThrowData(board->CalculateThrow(_aimData));
        }
    }
    SetAimLineVisible(_isPowerOverThreshold);
    pawn->SetAim(_aimData);
    // The sound follows the raw power, so it still responds while the gate is shut.
    SetAimPower(normalisedPower, pawn);
}

bool PlayerInputController::TryConfirmThrow(PawnHandler* pawn) {
    if (!_isPowerOverThreshold) {
        return false;
    }
    // A thrower gone since the last update, or one without the ball or the points, cannot throw.
    if (!_aimThrower || !_aimThrower->CanThrowBall()) {
        return false;
    }
    BoardManager* board = BoardManager::Instance();
    if (board == nullptr) {
        return false;
    }
    EndAim(pawn);
    // The effect is played on the board's selected pawn, so it has to come before the selection is
    // cleared below.
    if (_aimData.IsCritical) {
        if (PawnHandler* selected = board->SelectedPawn()) {
            selected->TriggerCriticalThrowEffect();
        }
    }
    StartCoroutine(board->ThrowBall(_aimData));
    board->SetSelectedCharacter(nullptr);
    _isPowerOverThreshold = false;
    _criticalWindowTimer = 0.0f;
    return true;
}

void PlayerInputController::CancelThrowAim(PawnHandler* pawn) {
    // Confirming does not make this call; only a cancel tells the pawn itself to stop aiming.
    if (pawn != nullptr) {
        pawn->StopAiming();
    }
    EndAim(pawn);
    _isPowerOverThreshold = false;
    _criticalWindowTimer = 0.0f;
}

void PlayerInputController::EndAim(PawnHandler* pawn) {
    if (BoardManager* board = BoardManager::Instance()) {
        board->SetAimStopped(pawn);
    }
    if (pawn != nullptr) {
        pawn->ChangeCriticalHintVisible(false);
    }
    PostWindowStopped();
    SetAimPower(0.0f, pawn);
    SetAimLineVisible(false);
}

bool PlayerInputController::UpdateCriticalThrowTimer(PawnHandler* pawn, const ThrowSettings& throwSettings,
                                                     float normalisedPower, float& timer) {
    if (pawn == nullptr || !pawn->CanThrowBall()) {
        return false;
    }
    if (normalisedPower < CRITICAL_THROW_POWER_THRESHOLD) {
        // Under full power the hint radius simply follows the power: at 0.5 it is half of
        // criticalHintRadius.
        pawn->UpdateCriticalThrowHint(throwSettings.criticalHintRadius * normalisedPower, false);
        // Only a running timer posts the stop, so the sound is not stopped again on each weak
        // frame.
        if (timer > 0.0f) {
            PostWindowStopped();
            timer = 0.0f;
        }
        return false;
    }
    if (timer <= 0.0f) {
        PostGrowStarted();
    }
    float speed = 1.0f;
    // The accessibility speed applies to button controls only; otherwise the cycle runs at normal
    // speed.
    if (SettingsPref::ThrowControlType() == ThrowControlType::Buttons &&
        kestrel::Service<PlayerInputController>::IsValid()) {
        speed = kestrel::Service<PlayerInputController>::Instance()->GetAccessibilitySettings().criticalThrowSpeed;
    }
    timer += speed * engine::Time::deltaTime();

    const float cycle = throwSettings.criticalThrowCycleTime;
    if (timer >= cycle) {
        // fmod rather than one subtraction, so no frame can leave the timer past the cycle.
        timer = std::fmod(timer, cycle);
        // A remainder of exactly zero posts nothing here, because the check before the next
        // advance will post the start; this avoids a double sound.
        if (timer > 0.0f) {
            PostGrowStarted();
        }
    }
    // The window is centred on the middle of the cycle. With a cycle of 2 and a window of 0.4, a
    // release from 0.8 to 1.2 is critical. The hint grows to full size at 1 and shrinks again, so
    // a timer of 0.5 or 1.5 both give half the radius.
    const float half = cycle * 0.5f;
    const float halfWindow = throwSettings.criticalThrowWindow * 0.5f;
    const bool inWindow = half - halfWindow <= timer && timer <= half + halfWindow;

    const float phase = timer < half ? timer / half : (cycle - timer) / half;
    pawn->UpdateCriticalThrowHint(throwSettings.criticalHintRadius * std::clamp(phase, 0.0f, 1.0f), true);
    return inWindow;
}

bool PlayerInputController::CanSelectedPawnAimSelect(IPlayerAimSelect*& aimSelect) const {
    aimSelect = nullptr;
    if (!kestrel::Service<BoardManager>::IsValid()) {
        return false;
    }
    PawnHandler* selected = kestrel::Service<BoardManager>::Instance()->SelectedPawn();
    if (selected == nullptr || !selected->TryGetAbilityComponent(aimSelect)) {
        return false;
    }
    // The aim interface is cast across to the toggle class on the same object; an ability that is
    // not toggleable answers false.
    auto* toggleable = dynamic_cast<ToggleableAbilityComponent*>(aimSelect);
    return toggleable != nullptr && toggleable->IsToggledOn();
}

} // namespace virel
