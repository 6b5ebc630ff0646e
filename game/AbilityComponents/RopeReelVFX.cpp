/*
 * Plays a rope shooting out to a point and reeling back in. Awake resolves the configured paths to
 * objects, and Reel then stretches the armature once and moves the head group along two curves,
 * calling OnReelStarted, ContractionUpdated and OnReelFinished on the way. Awake must run before
 * Reel, and parts that were not found are simply skipped. Disabling the component puts the rig
 * back and clears the state flags.
 */
#include "game/AbilityComponents/RopeReelVFX.h"

#include "engine/core/Archive.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace virel {

void RopeReelVFX::Serialize(engine::Archive& archive) {
    archive.Field("effectRoot", _effectRootPath);
    archive.Field("head", _headPath);
    archive.Field("headGroup", _headGroupPath);
    archive.Field("armature", _armaturePath);
    archive.Field("timeMoveTo", _timeMoveTo);
    archive.Field("timeReverse", _timeReverse);
    archive.Field("moveTo", _moveTo);
    archive.Field("reverse", _reverse);
    archive.Field("DeactivateRoot", _deactivateRoot);
}

engine::GameObject* RopeReelVFX::FindChild(const std::string& path) const {
    if (path.empty()) {
        return nullptr;
    }
    engine::Transform* found = transform()->Find(path);
    return found != nullptr ? found->gameObject() : nullptr;
}

void RopeReelVFX::Awake() {
    _effectRoot = _effectRootPath.empty() ? gameObject() : FindChild(_effectRootPath);
    _head = FindChild(_headPath);
    _headGroup = FindChild(_headGroupPath);
    _armature = FindChild(_armaturePath);
}

engine::GameObject* RopeReelVFX::EffectRoot() const {
    // Covers a configured path that matched nothing as well as a root destroyed later.
    return _effectRoot ? _effectRoot.get() : gameObject();
}

float RopeReelVFX::Advance(float phaseSeconds) {
    // A phase without length is over after its first frame.
    return phaseSeconds > 0.0f ? engine::Time::deltaTime() / phaseSeconds : 1.0f;
}

void RopeReelVFX::RestoreRig() {
    if (engine::GameObject* group = _headGroup.get()) {
        group->transform()->SetLocalPosition(glm::vec3(0.0f));
    }
    // Until a Reel has recorded the scale there is nothing valid to write back.
    if (engine::GameObject* armature = _armature.get(); armature != nullptr && _armatureScaleRemembered) {
        armature->transform()->SetLocalScale(_startArmatureScale);
    }
}

// A reel may be cut short here, so the rig is restored; the next Reel then records the unstretched
// scale as its starting one.
void RopeReelVFX::OnDisable() {
    RestoreRig();
    _isMoving = false;
    _isExtending = false;
    _isContracting = false;
}

engine::Routine RopeReelVFX::Reel(float length, glm::vec3 endPoint) {
    _isMoving = true;
    _isExtending = true;
    _isContracting = false;
    if (engine::GameObject* armature = _armature.get()) {
        _startArmatureScale = armature->transform()->localScale();
        _armatureScaleRemembered = true;
        glm::vec3 stretched = _startArmatureScale;
        // The y scale is replaced, not multiplied, so the rope's length does not depend on the
        // armature's original y scale.
        stretched.y = length * ARMATURE_SCALE_PER_UNIT;
        armature->transform()->SetLocalScale(stretched);
    }
    const glm::vec3 start(0.0f);
    if (engine::GameObject* head = _head.get()) {
        head->SetActive(true);
    }
    OnReelStarted();

    float progress = 0.0f;
    // The curve is never evaluated at 1: with a 0.2 second phase and 0.1 second frames it is read
    // at 0 and 0.5. The end point is therefore set explicitly after the loop, whatever the curve's
    // last value.
    for (;;) {
        if (engine::GameObject* group = _headGroup.get()) {
            group->transform()->SetLocalPosition(start + (endPoint - start) * _moveTo.Evaluate(progress));
        }
        co_await engine::NextFrame{};
        progress += Advance(_timeMoveTo);
        if (progress >= 1.0f) {
            break;
        }
    }
    if (engine::GameObject* group = _headGroup.get()) {
        group->transform()->SetLocalPosition(endPoint);
    }
    _isExtending = false;
    _isContracting = true;

    progress = 0.0f;
    for (;;) {
        // Here 0 means fully extended and 1 fully reeled in. The last value handed to
        // ContractionUpdated can fall short of 1, so completion is signalled by OnReelFinished.
        const float f = _reverse.Evaluate(progress);
        if (engine::GameObject* group = _headGroup.get()) {
            group->transform()->SetLocalPosition(endPoint + (start - endPoint) * f);
        }
        ContractionUpdated(f);
        co_await engine::NextFrame{};
        progress += Advance(_timeReverse);
        if (progress >= 1.0f) {
            break;
        }
    }
    if (engine::GameObject* group = _headGroup.get()) {
        group->transform()->SetLocalPosition(start);
    }
    if (engine::GameObject* head = _head.get()) {
        head->SetActive(false);
    }
    // Cleared before the call below, so OnReelFinished already sees the reel as stopped.
    _isContracting = false;
    _isMoving = false;
    OnReelFinished();
    // Kept to the end because the root can be this very object.
    if (_deactivateRoot) {
        EffectRoot()->SetActive(false);
    }
}

} // namespace virel
