#pragma once
// The grappling hook: aimed along a direction, the rope is cast at the first
// obstacle (team-mates are not cast against) and pulls its own pawn to the
// last free tile before it. Switched on from the HUD, aimed by dragging,
// confirmed on release; the move is an ability move of the board.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/IPlayerAimSelect.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/TilePos.h"

namespace engine {
class ParticleSystem;
}

namespace virel {

class GrapplingHookVFXContoller;

class GrapplingHookAbility : public ToggleableAbilityComponent, public IPlayerAimSelect {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;

    void Aim(glm::vec3 direction) override;
    bool ConfirmAim() override;
    void CancelAim() override;

    const std::optional<TilePos>& SelectedTile() const { return _selectedTile; }
    int RaycastLayerMask() const { return _raycastLayerMask; }
    GrapplingHookVFXContoller* HookController() const { return _grapplingHookVFXContoller_instance.get(); }
    engine::GameObject* TrailInstance() const { return _trailVFX_instance.get(); }

private:
    engine::Routine MoveRoutine(TilePos targetTile, PawnHandler* pawnHandler);

    glm::vec3 _aimLineOffset{0.0f, 1.0f, 0.0f};
    float _apparentPawnRadius = 0.175f;
    engine::AudioEvent _startSFX;
    engine::AudioEvent _stopSFX;
    std::string _grapplingHookVFXContoller_template;
    std::string _trailVFX_template;
    std::optional<TilePos> _selectedTile;
    int _raycastLayerMask = 0;
    engine::Ref<GrapplingHookVFXContoller> _grapplingHookVFXContoller_instance;
    engine::Ref<engine::GameObject> _trailVFX_instance;
    engine::Ref<engine::ParticleSystem> _trailParticleSystem;
};

} // namespace virel
