#include "game/HelperClasses/FollowTargetObject.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(FollowTargetObject);

void FollowTargetObject::SetTarget(engine::Transform* target) {
    _target = engine::Ref<engine::GameObject>(target != nullptr ? target->gameObject() : nullptr);
}

engine::Transform* FollowTargetObject::target() const { return _target ? _target->transform() : nullptr; }

void FollowTargetObject::Update() {
    if (_target) {
        transform()->SetPosition(_target->transform()->position());
    }
}

void FollowTargetObject::OnDisable() { _target.reset(); }

} // namespace virel
