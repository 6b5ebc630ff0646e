#pragma once
// The lasso: aimed along a direction, it catches the first pawn in the way
// (team-mate or opponent) and drags it back toward its own pawn until it meets
// the first obstacle between them, landing on the last free tile before it.
// A lassoed pawn drops the ball it holds. The drag is an ability move of the board.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/RaycastHit.h"
#include "game/Core/Abilities/IPlayerAimSelect.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/TilePos.h"

namespace engine {
class ParticleSystem;
}

namespace virel {

class BoardManager;
class LassoVFXHandler;

class LassoAbility : public ToggleableAbilityComponent, public IPlayerAimSelect {
public:
    // Upper bound of the destination walk's steps (the cast's reach at the finest useful sampling).
    static constexpr int kMaxDestinationWalkSteps = 4096;

    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;

    void Aim(glm::vec3 direction) override;
    bool ConfirmAim() override;
    void CancelAim() override;

    PawnHandler* TargetedPawn() const { return _targetedPawn.get(); }
    const std::optional<TilePos>& DragDestination() const { return _dragDestination; }
    bool ValidDragDestination() const;
    LassoVFXHandler* LassoVFX() const { return _lassoVFXHandler_instance.get(); }
    engine::GameObject* TrailInstance() const { return _trailVFX_instance.get(); }
    int TargetRaycastLayerMask() const { return _targetRaycastLayerMask; }
    void SetDragThroughLowWalls(bool value) { _dragThroughLowWalls = value; }

    // The free tile nearest the obstacle on the target's side, walking from the obstacle toward
    // the target in steps of `step`; the target's tile when there is none (or the step is zero).
    static TilePos WalkToDestination(const BoardManager& board, TilePos targetTile, glm::vec3 obstaclePosition,
                                     glm::vec3 obstaclePoint, glm::vec3 step);

protected:
    void OnToggleChanged() override;

private:
    engine::Routine MoveRoutine(TilePos targetTile, PawnHandler* pawnHandler);
    void StartSpin();
    void ForgetTarget();
    void SetHighlights(PawnHandler* target);

    float _lassoSphereCastRadius = 0.1f;
    float _dragbackSphereCastRadius = 0.2f;
    float _castOriginVerticalOffset = 1.0f;
    float _apparentPawnRadius = 0.175f;
    float _sampleResolution = 4.0f;
    engine::AudioEvent _lassoStartSFX;
    engine::AudioEvent _lassoLatchedSFX;
    engine::AudioEvent _lassoStopSFX;
    engine::AudioEvent _lassoSpinStartSFX;
    engine::AudioEvent _lassoSpinStopSFX;
    std::string _lassoVFX_template;
    std::string _trailVFX_template;
    bool _dragThroughLowWalls = true;
    int _targetRaycastLayerMask = 0;
    engine::Ref<PawnHandler> _targetedPawn;
    engine::Ref<PawnHandler> _previousPawn;
    std::optional<TilePos> _dragDestination;
    std::optional<TilePos> _previousDragDestination;
    engine::Ref<LassoVFXHandler> _lassoVFXHandler_instance;
    engine::Ref<engine::GameObject> _trailVFX_instance;
    engine::Ref<engine::ParticleSystem> _trailParticleSystem;
    glm::vec3 _dirBackToOrigin{0.0f};
    glm::vec3 _obstaclePosition{0.0f};
    std::vector<engine::RaycastHit> _hits;
    glm::vec3 _dragbackOrigin{0.0f};
};

} // namespace virel
