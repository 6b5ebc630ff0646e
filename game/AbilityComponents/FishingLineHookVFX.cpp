#include "game/AbilityComponents/FishingLineHookVFX.h"

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/AbilityComponents/RopeAimHelpers.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(FishingLineHookVFX);

void FishingLineHookVFX::Serialize(engine::Archive& archive) {
    archive.Field("HookTransform", _hookTransformPath);
    archive.Field("_hookReach", _hookReach);
    archive.Field("_hookHeight", _hookHeight);
}

void FishingLineHookVFX::Awake() {
    if (engine::Transform* hook = _hookTransformPath.empty() ? nullptr : transform()->Find(_hookTransformPath)) {
        _hook = hook->gameObject();
    } else if (!_hookTransformPath.empty()) {
        engine::Debug::LogError("FishingLineHookVFX on " + name() + ": no hook child '" + _hookTransformPath + "'", this);
    }
    _animator = gameObject()->GetComponent<engine::Animator>();
}

engine::Transform* FishingLineHookVFX::HookTransform() const {
    return _hook ? _hook->transform() : transform();
}

void FishingLineHookVFX::Play(glm::vec3 throwVector, std::function<void()> onImpact, std::function<void()> onComplete) {
    _onImpact = std::move(onImpact);
    _onComplete = std::move(onComplete);
    _throwVector = throwVector;
    _elapsed = 0.0f;
    const float length = glm::length(throwVector);
    transform()->SetRotation(RopeAimHelpers::LookRotation(throwVector));
    transform()->SetLocalScale(glm::vec3(1.0f, length * UNIT_SCALE, length * UNIT_SCALE));
    gameObject()->SetActive(true);
    _playing = true;
    engine::Animator* animator = _animator.get();
    if (animator == nullptr || !animator->hasController()) {
        // Without a clip nothing would ever strike or end: the line completes at once.
        engine::Debug::LogWarning("FishingLineHookVFX on " + name() + " has no animation to play; completing at once",
                                  this);
        ImpactEvent();
        CompleteEvent();
        return;
    }
    animator->Rebind();
    PlaceHook();
}

void FishingLineHookVFX::LateUpdate() {
    if (!_playing) {
        return;
    }
    _elapsed += engine::Time::deltaTime();
    PlaceHook();
}

void FishingLineHookVFX::PlaceHook() {
    engine::GameObject* hook = _hook.get();
    if (hook == nullptr) {
        return;
    }
    float clipSeconds = _elapsed;
    if (const engine::Animator* animator = _animator.get(); animator != nullptr && animator->hasController()) {
        const engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
        clipSeconds = info.normalizedTime * info.length;
    }
    const float reach = _hookReach.Evaluate(clipSeconds);
    hook->transform()->SetPosition(transform()->position() + glm::vec3(0.0f, _hookHeight, 0.0f) - _throwVector * reach);
}

bool FishingLineHookVFX::OnAnimationEvent(const engine::AnimationEvent& event) {
    if (event.functionName == "ImpactEvent") {
        ImpactEvent();
        return true;
    }
    if (event.functionName == "CompleteEvent") {
        CompleteEvent();
        return true;
    }
    return false;
}

void FishingLineHookVFX::ImpactEvent() {
    std::function<void()> callback = std::move(_onImpact);
    _onImpact = nullptr;
    if (callback) {
        callback();
    }
}

void FishingLineHookVFX::CompleteEvent() {
    std::function<void()> callback = std::move(_onComplete);
    _onComplete = nullptr;
    _playing = false;
    if (callback) {
        callback();
    }
    gameObject()->SetActive(false);
}

void FishingLineHookVFX::OnDisable() {
    _playing = false;
    ImpactEvent();
    std::function<void()> callback = std::move(_onComplete);
    _onComplete = nullptr;
    if (callback) {
        callback();
    }
}

} // namespace virel
