#pragma once
// Pulls a resting ball into its pawn's hands along a visible beam, for one
// action point. The pull lasts one play of the beam's animation. Used by the
// computer player (targets and simulation); the HUD offers no use.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/IPlayerTileSelect.h"
#include "game/Core/Abilities/ITargetTileProvider.h"
#include "game/Core/Managers/BoardManager.h"

namespace engine {
class Animator;
}

namespace virel {

class TractorBeamVFX;

class TractorBeamAbility : public BaseAbilityComponent,
                           public ITargetTileProvider,
                           public IAIBoardStateProcessor,
                           public IPlayerTileSelect {
public:
    static constexpr int AP_COST = 1;
    static constexpr const char* BEAM_STATE_NAME = "Vfx_Tractor_Beam";
    static constexpr const char* FLOOR_TAG = "floor";
    // A beam whose animation never starts or never ends must not hold the board for good.
    static constexpr float BEAM_START_LIMIT_SECONDS = 1.0f;
    static constexpr float PULL_LIMIT_SECONDS = 10.0f;

    void Serialize(engine::Archive& archive) override;
    // The sight-test mask, the beam container and the hidden beam.
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    // Resting balls of the live board in plain sight of the actor's simulated tile.
    std::vector<TilePos> GetTargets(const AIBoardState& state, int actingPawnIndex) override;
    // Refused (logged, nothing spent) without an active resting ball on the target or while holding one.
    engine::Routine ExecuteWithTarget(TilePos target) override;
    AIBoardState ProcessAIBoardState(const AIBoardState& boardState, TilePos target, int actionTakerIndex) override;

    // The ball's movement during the pull (handed to the board's ball move).
    engine::Routine TweenRoutine(engine::Transform* ballTransform);

    int RaycastLayerMask() const { return _raycastLayerMask; }
    TilePos TargetTile() const { return _targetTile; }
    engine::GameObject* BeamInstance() const { return _tractorBeamVFX_instance.get(); }
    engine::GameObject* BeamContainer() const { return _beamContainer.get(); }

private:
    static engine::Routine PullRoutine(engine::Ref<TractorBeamAbility> self, engine::Ref<engine::GameObject> ball);
    bool InBeamState() const;
    void DestroyEffects();

    float _originYOffset = 1.0f;
    float _sphereCastRadius = 0.1f;
    float _range = 99.0f;
    engine::AudioEvent _startSFX;
    engine::AudioEvent _stopSFX;
    std::string _tractorBeamVFX_template;
    glm::vec3 _vfxOffset{0.0f, 1.197f, 0.4f};
    int _raycastLayerMask = ~0;
    TilePos _targetTile = BoardManager::InvalidMapPos;
    engine::Ref<engine::GameObject> _tractorBeamVFX_instance;
    engine::Ref<TractorBeamVFX> _beamVFX;
    engine::Ref<engine::GameObject> _beamContainer;
    engine::Ref<engine::Animator> _beamAnimator;
};

} // namespace virel
