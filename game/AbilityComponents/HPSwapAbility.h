#pragma once
// The HP swap: aimed along a direction at any other pawn in sight, it
// exchanges its pawn's current and maximum hit points with that pawn's after
// two coloured projectiles have crossed between them (pink starts from the
// side with fewer hit points).
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/IPlayerAimSelect.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class HPSwapAbility : public ToggleableAbilityComponent, public IPlayerAimSelect {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    void Aim(glm::vec3 direction) override;
    bool ConfirmAim() override;
    void CancelAim() override;

    // There is a target whose hit points or maximum differ from the pawn's.
    bool ValidTarget() const;
    PawnHandler* TargetedPawn() const { return _targetedPawn.get(); }
    // The tile is not used: the aimed pawn is.
    engine::Routine ExecuteWithTarget(TilePos tile);
    // True from the start of an exchange until its hit points have changed hands (or an undo cancelled it).
    bool IsSwapping() const { return _swapInProgress; }

    engine::GameObject* PinkChargeInstance() const { return _pinkCharge_vfx_Instance.get(); }
    engine::GameObject* PinkProjectileInstance() const { return _pinkProjectile_vfx_Instance.get(); }
    engine::GameObject* YellowProjectileInstance() const { return _yellowProjectile_vfx_Instance.get(); }
    engine::GameObject* PinkImpactInstance() const { return _pinkImpact_vfx_Instance.get(); }

private:
    engine::Routine TweenRoutine(engine::Ref<PawnHandler> target);
    engine::Routine ProjectileAnimation(engine::Ref<PawnHandler> pinkSourcePawn, engine::Ref<PawnHandler> yellowSourcePawn);
    engine::Routine ToggleImpactInstancesOffInSeconds(float delay);
    void SwapHealth(PawnHandler* target);
    void HandleUndoDuringSwap();

    glm::vec3 _aimLineOffset{0.0f, 1.0f, 0.0f};
    float _sphereCastRadius = 0.1f;
    float _chargeDuration = 0.5f;
    float _travelDuration = 0.5f;
    engine::AudioEvent _hpPinkSwapChargeSfx;
    engine::AudioEvent _hpPinkSwapImpactSfx;
    engine::AudioEvent _hpPinkSwapProjectileSfx;
    std::string _pinkCharge_vfx;
    std::string _pinkProjectile_vfx;
    std::string _pinkImpact_vfx;
    engine::AudioEvent _hpYellowSwapChargeSfx;
    engine::AudioEvent _hpYellowSwapImpactSfx;
    engine::AudioEvent _hpYellowSwapProjectileSfx;
    std::string _yellowCharge_vfx;
    std::string _yellowProjectile_vfx;
    std::string _yellowImpact_vfx;
    engine::Ref<engine::GameObject> _pinkCharge_vfx_Instance;
    engine::Ref<engine::GameObject> _pinkProjectile_vfx_Instance;
    engine::Ref<engine::GameObject> _pinkImpact_vfx_Instance;
    engine::Ref<engine::GameObject> _yellowCharge_vfx_Instance;
    engine::Ref<engine::GameObject> _yellowProjectile_vfx_Instance;
    engine::Ref<engine::GameObject> _yellowImpact_vfx_Instance;
    int _raycastLayerMask = 0;
    engine::Ref<PawnHandler> _targetedPawn;
    engine::Ref<PawnHandler> _previousTarget;
    bool _swapInProgress = false;
    bool _swapCancelled = false;
    engine::ListenerId _swapUndoHook = 0;
};

} // namespace virel
