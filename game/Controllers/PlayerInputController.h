#pragma once
// What the player's turn controllers share: the throw aim of a controller that
// aims by a direction and a separate power (begin, update, confirm, cancel,
// with a power gate and the critical timing), the critical timer itself, the
// four requests through which HUD buttons and level scripts reach whichever
// controller is active, and whether the selected pawn's aim-select ability is on.
// It reads no device itself.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/Core/Throwing/ThrowAimData.h"
#include "game/Core/Throwing/ThrowSettings.h"
#include "game/UI/Settings/AccessibilitySettings.h"
#include "kestrel/core/Service.h"

namespace virel {

class AimLineRenderer;
class IPlayerAimSelect;
class PawnHandler;

class PlayerInputController : public kestrel::Service<PlayerInputController> {
public:
    // The critical timer runs only at or above this power.
    static constexpr float CRITICAL_THROW_POWER_THRESHOLD = 0.99f;

    // Heard by the active controller; listeners add themselves when enabled and leave when disabled.
    static inline engine::Event<> ThrowBallRequested;
    static inline engine::Event<> CancelThrowRequested;
    static inline engine::Event<> DeselectCharacterRequested;
    static inline engine::Event<> BeginAccessibleAim;
    static void RequestThrowBall() { ThrowBallRequested(); }
    static void RequestCancelThrow() { CancelThrowRequested(); }
    static void RequestDeselectCharacter() { DeselectCharacterRequested(); }
    static void RequestAccessibleAim() { BeginAccessibleAim(); }

    void Serialize(engine::Archive& archive) override;

    void BeginThrowAim(PawnHandler* pawn);
    // Once a frame while aiming: direction (x, y) on the board, power 0..1.
    void UpdateThrowAim(PawnHandler* pawn, glm::vec2 direction, float normalisedPower);
    // Throws the current aim when its power passed the gate and the thrower can throw;
    // otherwise false, and the aim goes on.
    bool TryConfirmThrow(PawnHandler* pawn);
    void CancelThrowAim(PawnHandler* pawn);
    float MinimumThrowPower() const { return _throwSettings.NormalisedThrowPowerBeginThreshold; }

    // Advances `timer` by a frame of game time while the power is full and says whether a
    // release now is critical; a pawn that cannot throw leaves everything as it was.
    static bool UpdateCriticalThrowTimer(PawnHandler* pawn, const ThrowSettings& throwSettings, float normalisedPower,
                                         float& timer);

    // The selected pawn has an aim-select ability that is toggleable and toggled on. `aimSelect`
    // is the pawn's aim-select ability, if any, whatever the answer.
    bool CanSelectedPawnAimSelect(IPlayerAimSelect*& aimSelect) const;

    const ThrowAimData& AimData() const { return _aimData; }
    bool IsPowerOverThreshold() const { return _isPowerOverThreshold; }
    float CriticalWindowTimer() const { return _criticalWindowTimer; }
    const ThrowSettings& GetThrowSettings() const { return _throwSettings; }
    const virel::AccessibilitySettings& GetAccessibilitySettings() const { return _accessibilitySettings; }
    AimLineRenderer* GetAimLineRenderer();

protected:
    void Register() override;

private:
    void EndAim(PawnHandler* pawn);
    void SetAimLineVisible(bool visible);

    std::string _aimLineRendererName;
    engine::Ref<AimLineRenderer> _aimLineRenderer;
    ThrowSettings _throwSettings;
    virel::AccessibilitySettings _accessibilitySettings;

    float _criticalWindowTimer = 0.0f;
    bool _isPowerOverThreshold = false;
    ThrowAimData _aimData;
    // The aim's thrower, read as absent once destroyed (the aim holds a plain pointer).
    engine::Ref<PawnHandler> _aimThrower;
};

} // namespace virel
