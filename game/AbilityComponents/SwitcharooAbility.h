#pragma once
// Toggled, direction-aimed swap: the pawn and the aimed pawn (either team, not
// immovable) trade tiles, the user vanishing and reappearing on the way.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/IPlayerAimSelect.h"
#include "game/Core/Abilities/ITargetTileProvider.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/TilePos.h"

namespace virel {

class SwitcharooAbility : public ToggleableAbilityComponent,
                          public IPlayerAimSelect,
                          public ITargetTileProvider,
                          public IAIBoardStateProcessor {
public:
    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;

    void Aim(glm::vec3 direction) override;
    bool ConfirmAim() override;
    void CancelAim() override;
    std::vector<TilePos> GetTargets(const AIBoardState& state, int actingPawnIndex) override;
    engine::Routine ExecuteWithTarget(TilePos target) override;
    AIBoardState ProcessAIBoardState(const AIBoardState& boardState, TilePos target, int actionTakerIndex) override;

    // Both pawns' movements in lock-step, then the ability off.
    engine::Routine TweenRoutine(TilePos targetA, PawnHandler* pawnA, TilePos targetB, PawnHandler* pawnB);
    // One pawn's movement; the user is the one hidden.
    engine::Routine TweenRoutine(TilePos toTile, PawnHandler* pawnHandler);

    // Not immovable and not locked in place: a caged pawn's cage holds its tile.
    static bool CanBeSwapped(const PawnHandler* pawn);

    // The routine that cleared the flag stops with the component.
    void OnDisable() override { _swapInProgress = false; }

    PawnHandler* TargetedPawn() const { return _targetedPawn.get(); }
    bool IsSwapInProgress() const { return _swapInProgress; }
    int RaycastLayerMask() const { return _raycastLayerMask; }
    float PreTeleportDuration() const { return _preTeleportDuration; }
    float MidTeleportDuration() const { return _midTeleportDuration; }
    float VirelDisappearDelay() const { return _virelDisappearDelay; }

protected:
    // Switched off: an aim from before cannot be confirmed after the next switch-on.
    void OnToggleChanged() override;

private:
    void ClearAimPresentation();

    glm::vec3 _aimLineOffset{0.0f, 1.0f, 0.0f};
    float _sphereCastRadius = 0.1f;
    float _preTeleportDuration = 1.3f;
    float _midTeleportDuration = 0.5f;
    float _virelDisappearDelay = 0.5f;
    engine::AudioEvent _teleportOutSfx;
    engine::AudioEvent _teleportInSfx;
    std::string _teleportVfx;
    int _raycastLayerMask = 0;
    engine::Ref<PawnHandler> _targetedPawn;
    // A confirmed swap runs until its movement ends; a second confirm meanwhile would pay twice.
    bool _swapInProgress = false;
};

} // namespace virel
