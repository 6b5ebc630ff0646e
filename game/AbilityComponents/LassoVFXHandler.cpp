#include "game/AbilityComponents/LassoVFXHandler.h"

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(LassoVFXHandler);

namespace {

engine::Animator* AnimatorAt(engine::Transform* self, const std::string& path) {
    engine::Transform* holder = path.empty() ? nullptr : self->Find(path);
    return holder != nullptr ? holder->gameObject()->GetComponent<engine::Animator>() : nullptr;
}

} // namespace

void LassoVFXHandler::Serialize(engine::Archive& archive) {
    RopeReelVFX::Serialize(archive);
    archive.Field("dragDistance", dragDistance);
    archive.Field("latchDistance", latchDistance);
    archive.Field("_precastGO", _precastPath);
    archive.Field("_precastAnimator", _precastAnimatorPath);
    archive.Field("_ropeAnimator", _ropeAnimatorPath);
    archive.Field("_precastDuration", _precastDuration);
}

void LassoVFXHandler::Awake() {
    RopeReelVFX::Awake();
    if (engine::Transform* precast = _precastPath.empty() ? nullptr : transform()->Find(_precastPath)) {
        _precastGO = precast->gameObject();
    }
    _precastAnimator = AnimatorAt(transform(), _precastAnimatorPath);
    _ropeAnimator = AnimatorAt(transform(), _ropeAnimatorPath);
}

void LassoVFXHandler::OnDisable() {
    RopeReelVFX::OnDisable();
    // The spin routine stops with the object; its end must not be lost.
    if (_isPrecast) {
        SetPrecastShown(false);
        _isPrecast = false;
    }
}

void LassoVFXHandler::SetPrecastShown(bool shown) {
    if (engine::Animator* animator = _precastAnimator.get()) {
        animator->SetBool(PLAY_PARAMETER, shown);
    }
    if (engine::GameObject* precast = _precastGO.get()) {
        precast->SetActive(shown);
    }
}

void LassoVFXHandler::SetRopeAnimatorEnabled(bool enabled) {
    if (engine::Animator* animator = _ropeAnimator.get()) {
        animator->SetEnabled(enabled);
    }
}

void LassoVFXHandler::PlayAnticipation(PawnHandler* pawn) {
    EffectRoot()->SetActive(true);
    gameObject()->SetActive(true);
    SetRopeAnimatorEnabled(false);
    StartCoroutine(Precast(engine::Ref<PawnHandler>(pawn)));
}

engine::Routine LassoVFXHandler::Precast(engine::Ref<PawnHandler> pawn) {
    _isPrecast = true;
    if (engine::GameObject* precast = _precastGO.get()) {
        precast->SetActive(true);
    }
    if (engine::Animator* animator = _precastAnimator.get()) {
        animator->SetBool(PLAY_PARAMETER, true);
    }
    while (pawn && pawn->IsAbilityAiming()) {
        co_await engine::NextFrame{};
    }
    SetPrecastShown(false);
    _isPrecast = false;
}

void LassoVFXHandler::PlayThrow() {
    EffectRoot()->SetActive(true);
    gameObject()->SetActive(true);
    StartCoroutine(Reel(dragDistance, glm::vec3(0.0f, 0.0f, dragDistance - LASSO_DISTANCE_OFFSET)));
}

void LassoVFXHandler::OnReelStarted() { SetRopeAnimatorEnabled(true); }

void LassoVFXHandler::OnReelFinished() {
    SetRopeAnimatorEnabled(false);
    RestoreRig();
}

} // namespace virel
