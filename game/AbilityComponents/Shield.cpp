/*
 * Finds the two things a shield ability works with, the object that switches the barrier's
 * colliders and the animator, from paths set in the data. Each is searched for when first asked
 * for and then kept.
 */
#include "game/AbilityComponents/Shield.h"

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/Core/Logging/VirelLog.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(Shield);

void Shield::Serialize(engine::Archive& archive) {
    archive.Field("collidersRoot", _collidersRootPath);
    archive.Field("animator", _animatorPath);
}

// Because the fallback is kept too, a wrong path is logged once and not at each turn start.
engine::GameObject* Shield::collidersRoot() {
    if (!_collidersRoot) {
        engine::Transform* found = _collidersRootPath.empty() ? nullptr : transform()->Find(_collidersRootPath);
        if (found == nullptr && !_collidersRootPath.empty()) {
            VirelLog::Error("Shield " + gameObject()->name() + " has no child '" + _collidersRootPath +
                            "' for its colliders; the whole shield is switched instead");
        }
        _collidersRoot = found != nullptr ? found->gameObject() : gameObject();
    }
    return _collidersRoot.get();
}

engine::Animator* Shield::animator() {
    if (!_animator) {
        // A wrong animator path falls back without a log, and an animator that was not found is
        // searched for again on the next call.
        engine::Transform* found = _animatorPath.empty() ? nullptr : transform()->Find(_animatorPath);
        engine::GameObject* owner = found != nullptr ? found->gameObject() : gameObject();
        _animator = owner->GetComponentInChildren<engine::Animator>(true);
    }
    return _animator.get();
}

} // namespace virel
