#pragma once
// The lasso: a pre-cast spin shown while its pawn aims, then a throw whose
// loop goes out to just short of `dragDistance` tiles and reels back, raising
// ContractionUpdated on the way back so the ability drags the caught pawn.
// The spin plays on its own animator (bool "play"); the rope's animator runs
// only while the rope flies.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/AbilityComponents/RopeReelVFX.h"

namespace engine {
class Animator;
}

namespace virel {

class PawnHandler;

class LassoVFXHandler : public RopeReelVFX {
public:
    // The loop stops this far short of the drag distance.
    static constexpr float LASSO_DISTANCE_OFFSET = 0.567f;
    static constexpr const char* PLAY_PARAMETER = "play";

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    void OnDisable() override;

    bool IsPrecast() const { return _isPrecast; }
    // Shows the lasso and spins it until the pawn stops ability-aiming.
    void PlayAnticipation(PawnHandler* pawn);
    // Sends the loop out to the latch point and back; `dragDistance` is set first.
    void PlayThrow();

    engine::GameObject* PrecastObject() const { return _precastGO.get(); }
    engine::Animator* PrecastAnimator() const { return _precastAnimator.get(); }
    engine::Animator* RopeAnimator() const { return _ropeAnimator.get(); }

    // Tiles; set before PlayThrow.
    float dragDistance = 3.0f;
    // Carried designer values; nothing reads them.
    float latchDistance = 3.0f;

protected:
    void OnReelStarted() override;
    void OnReelFinished() override;

private:
    engine::Routine Precast(engine::Ref<PawnHandler> pawn);
    void SetPrecastShown(bool shown);
    void SetRopeAnimatorEnabled(bool enabled);

    std::string _precastPath;
    std::string _precastAnimatorPath;
    std::string _ropeAnimatorPath;
    float _precastDuration = 0.5f;
    engine::Ref<engine::GameObject> _precastGO;
    engine::Ref<engine::Animator> _precastAnimator;
    engine::Ref<engine::Animator> _ropeAnimator;
    bool _isPrecast = false;
};

} // namespace virel
