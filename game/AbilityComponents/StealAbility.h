#pragma once
// Takes the ball from an orthogonally adjacent opponent for one action point.
// Used by the computer player (targets and simulation); the HUD offers no use.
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

namespace virel {

class StealAbility : public BaseAbilityComponent,
                     public IAIBoardStateProcessor,
                     public ITargetTileProvider,
                     public IPlayerTileSelect {
public:
    static constexpr int AP_COST = 1;

    void Serialize(engine::Archive& archive) override;
    // Makes both effects (hidden) under the ability's object.
    void Init(PawnHandler* pawnHandler) override;
    void OnDestroy() override;

    AIBoardState ProcessAIBoardState(const AIBoardState& boardState, TilePos target, int actionTakerIndex) override;
    // Tiles of ball-holding opponents one orthogonal, unwalled step away; none while the actor holds a ball.
    std::vector<TilePos> GetTargets(const AIBoardState& state, int actingPawnIndex) override;
    // Refused (logged, nothing spent) unless the target is such an opponent of the live board.
    engine::Routine ExecuteWithTarget(TilePos target) override;

    engine::GameObject* CasterVFXInstance() const { return _stealCasterVFX_instance.get(); }
    engine::GameObject* TargetVFXInstance() const { return _stealTargetVFX_instance.get(); }

private:
    void DestroyEffects();
    // Why the live board refuses a steal of the target; empty when it allows it.
    std::string RefusalFor(TilePos target) const;

    engine::AudioEvent _stealStartSFX;
    engine::AudioEvent _stealSFX;
    std::string _stealCasterVFX_template;
    std::string _stealTargetVFX_template;
    glm::vec3 _stealVFX_offset{0.0f, 0.5f, 0.0f};
    engine::Ref<engine::GameObject> _stealCasterVFX_instance;
    engine::Ref<engine::GameObject> _stealTargetVFX_instance;
};

} // namespace virel
