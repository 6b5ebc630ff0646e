#pragma once
// Toggled, direction-aimed cage: an opponent in sight gets the trap-cage
// debuff (locked for a turn, its tile an obstacle). A preview cage follows the
// aimed opponent while aiming.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/IAIBoardStateProcessor.h"
#include "game/Core/Abilities/IPlayerAimSelect.h"
#include "game/Core/Abilities/ITargetTileProvider.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"
#include "game/Core/BoardItems/TilePos.h"

namespace engine {
class Animator;
}

namespace virel {

class TrapCageAbility : public ToggleableAbilityComponent,
                        public IPlayerAimSelect,
                        public IAIBoardStateProcessor,
                        public ITargetTileProvider {
public:
    static constexpr const char* NO_TARGET_HINT = "abil_hint_trapCage_no_target";
    // The preview animator's "play" parameter.
    static const int PlayAnimParamId;

    void Serialize(engine::Archive& archive) override;
    // Makes the preview (hidden) under the ability's object.
    void Init(PawnHandler* pawnHandler) override;
    // The toggle's hints, else the no-target hint while every opponent is already caged.
    std::optional<std::string> GetHintString() override;

    void Aim(glm::vec3 direction) override;
    bool ConfirmAim() override;
    void CancelAim() override;
    AIBoardState ProcessAIBoardState(const AIBoardState& boardState, TilePos target, int actionTakerIndex) override;
    std::vector<TilePos> GetTargets(const AIBoardState& state, int actingPawnIndex) override;
    engine::Routine ExecuteWithTarget(TilePos target) override;

    // Cages the pawn in one step; false (logged, nothing spent) for a pawn it cannot cage or too few points.
    bool PlaceTrap(PawnHandler* targetPawn);
    void PlaceTrapPreview(TilePos tile);
    void HideTrapPreview();

    // An opponent of the user, in play and not locked already.
    static bool CanBeCaged(const PawnHandler* user, const PawnHandler* target);

    PawnHandler* TargetedPawn() const { return _targetedPawn.get(); }
    engine::GameObject* PreviewInstance() const { return _trapCagePreviewInstance.get(); }
    engine::Animator* PreviewAnimator() const { return _trapCageAnimator.get(); }
    bool IsPreviewPlaced() const { return _previewPlaced; }
    int RaycastLayerMask() const { return _raycastLayerMask; }
    const std::string& DebuffTemplate() const { return _trapCageDebuff; }

protected:
    // Switched off (by the cage, the HUD or an undo): the preview hides and the aim is forgotten.
    void OnToggleChanged() override;

private:
    void ClearAimPresentation();

    float _sphereCastRadius = 0.1f;
    glm::vec3 _aimLineOffset{0.0f, 1.0f, 0.0f};
    engine::AudioEvent _trapPreviewStartSFX;
    engine::AudioEvent _trapPreviewEndSFX;
    engine::AudioEvent _trapPlacedSFX;
    std::string _trapCageDebuff;
    std::string _trapCagePreviewTemplate;
    engine::Ref<engine::GameObject> _trapCagePreviewInstance;
    engine::Ref<engine::Animator> _trapCageAnimator;
    int _raycastLayerMask = 0;
    engine::Ref<PawnHandler> _targetedPawn;
    bool _previewPlaced = false;
};

} // namespace virel
