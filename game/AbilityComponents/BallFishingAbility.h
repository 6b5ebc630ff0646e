#pragma once
// The fishing line: aimed along a direction at a pawn (team-mate or opponent)
// that holds the ball, it hooks that ball and reels it into its own pawn's
// hands. The reel is a ball move of the board driven by the line effect.
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/Core/Abilities/IPlayerAimSelect.h"
#include "game/Core/Abilities/ToggleableAbilityComponent.h"

namespace engine {
class Transform;
}

namespace virel {

class FishingLineHookVFX;

class BallFishingAbility : public ToggleableAbilityComponent, public IPlayerAimSelect {
public:
    // The reel gives up waiting on a line effect that never strikes or ends after this long.
    static constexpr float kMaxReelSeconds = 10.0f;

    void Serialize(engine::Archive& archive) override;
    void Init(PawnHandler* pawnHandler) override;

    void Aim(glm::vec3 direction) override;
    bool ConfirmAim() override;
    void CancelAim() override;

    PawnHandler* TargetedPawn() const { return _targetedPawn.get(); }
    FishingLineHookVFX* LineHook() const { return _fishingLineHookVFX.get(); }
    engine::GameObject* HookImpactInstance() const { return _hookImpactVFX_instance.get(); }

private:
    engine::Routine TweenRoutine(engine::Transform* ballTransform, engine::Ref<PawnHandler> target);

    float _sphereCastRadius = 0.1f;
    glm::vec3 _aimLineOffset{0.0f, 1.0f, 0.0f};
    engine::AudioEvent _fishStartSFX;
    engine::AudioEvent _fishHookedSFX;
    engine::AudioEvent _fishStopSFX;
    std::string _lineHookVFX_template;
    std::string _hookImpactVFX_template;
    int _raycastLayerMask = 0;
    engine::Ref<PawnHandler> _targetedPawn;
    engine::Ref<engine::GameObject> _lineHookVFX_instance;
    engine::Ref<FishingLineHookVFX> _fishingLineHookVFX;
    engine::Ref<engine::GameObject> _hookImpactVFX_instance;
    bool _ballHooked = false;
    bool _lineFinished = false;
};

} // namespace virel
