#pragma once
// The reel shared by the rope effects (the grappling hook and the lasso): the
// head travels out along its extend curve to an end point in the effect's
// local space (the ability turns the effect toward the target first), then
// back along its reverse curve, raising ContractionUpdated(f) on every frame of
// the return so the ability can drag a pawn along. The rope's bone chain is
// stretched to the length meanwhile. Progress advances with scaled game time.
#include <string>

#include <glm/glm.hpp>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace virel {

class RopeReelVFX : public engine::Component {
public:
    // The bone chain's local y scale per unit of rope length.
    static constexpr float ARMATURE_SCALE_PER_UNIT = 16.5f;

    void Serialize(engine::Archive& archive) override;
    void Awake() override;
    // Puts the rig back and clears the reel flags, so no waiter is left hanging.
    void OnDisable() override;

    bool IsMoving() const { return _isMoving; }
    bool IsExtending() const { return _isExtending; }
    bool IsContracting() const { return _isContracting; }
    // This object unless the designer names another.
    engine::GameObject* EffectRoot() const;
    engine::GameObject* Head() const { return _head.get(); }
    engine::GameObject* HeadGroup() const { return _headGroup.get(); }
    engine::GameObject* Armature() const { return _armature.get(); }

    void SetTimes(float timeMoveTo, float timeReverse) {
        _timeMoveTo = timeMoveTo;
        _timeReverse = timeReverse;
    }
    void SetCurves(engine::AnimationCurve moveTo, engine::AnimationCurve reverse) {
        _moveTo = std::move(moveTo);
        _reverse = std::move(reverse);
    }

    // The reverse curve's value on each frame of the return phase.
    engine::Event<float> ContractionUpdated;

protected:
    // The whole out-and-back sequence for a rope of `length` whose head stops at `endPoint`.
    engine::Routine Reel(float length, glm::vec3 endPoint);
    // Head group to the origin and the remembered armature scale back.
    void RestoreRig();
    virtual void OnReelStarted() {}
    virtual void OnReelFinished() {}

    bool _deactivateRoot = true;

private:
    engine::GameObject* FindChild(const std::string& path) const;
    static float Advance(float phaseSeconds);

    std::string _effectRootPath;
    std::string _headPath;
    std::string _headGroupPath;
    std::string _armaturePath;
    float _timeMoveTo = 1.0f;
    float _timeReverse = 1.0f;
    engine::AnimationCurve _moveTo = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    engine::AnimationCurve _reverse = engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);

    engine::Ref<engine::GameObject> _effectRoot;
    engine::Ref<engine::GameObject> _head;
    engine::Ref<engine::GameObject> _headGroup;
    engine::Ref<engine::GameObject> _armature;
    glm::vec3 _startArmatureScale{1.0f};
    bool _armatureScaleRemembered = false;
    bool _isMoving = false;
    bool _isExtending = false;
    bool _isContracting = false;
};

} // namespace virel
