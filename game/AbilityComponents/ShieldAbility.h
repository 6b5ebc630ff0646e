#pragma once
// A physical barrier beside the pawn during the opposing team's turn, turned
// toward the most dangerous direction at each turn start. Nothing in the rules
// tests for it: the ball's physics bounces off its colliders.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/BaseAbilityComponent.h"
#include "game/Core/Abilities/IShield.h"
#include "game/Core/Abilities/ITurnStartFX.h"
#include "game/Core/BoardItems/TilePos.h"

namespace engine {
class Collider;
}

namespace virel {

class BoardManager;
class Shield;

class ShieldAbility : public BaseAbilityComponent, public ITurnStartFX, public IShield {
public:
    // How long the turn start waits for the barrier's animation.
    static constexpr float kTurnStartDuration = 2.0f;

    ShieldAbility();

    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::Routine TurnStartFxRoutine(Team team) override;
    virtual bool GiveShieldToAdjacentPawns() const { return false; }

    // The barrier's world rotation (none: identity).
    glm::quat CurrentShieldDirection() const;
    bool IsColliderInShieldInstance(const engine::Collider* collider) const override;
    Shield* ShieldInstance() const { return _shieldInstance.get(); }
    // Whether the barrier's colliders are switched on.
    bool IsBarrierUp() const;

    // Turns the barrier toward the threat (the ordered search); public for the computer player's preview.
    void UpdateShieldOrientation();

private:
    bool HasLOS(TilePos tile) const;
    bool TryGetClosestWithLineOfSight(const std::vector<TilePos>& tiles, TilePos& closest) const;
    void AimShield(TilePos tile);
    void OnMatchStarted(bool isNewMatch);
    void HandleOnUndo();
    void StartTurnStartFxForCurrentTeam();

    std::string _shieldTemplate;
    engine::AudioEvent _shieldDeployedSfx;
    engine::AudioEvent _shieldRemovedSfx;
    int _playAnimBoolHash = 0;
    engine::Ref<Shield> _shieldInstance;
    std::vector<engine::Ref<engine::Collider>> _collidersInShieldInstance;
    engine::Ref<BoardManager> _subscribedBoard;
    bool _subscribedMatch = false;
};

} // namespace virel
