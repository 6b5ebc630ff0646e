#include "game/Environment/SetTrigger.h"

#include "engine/anim/Animator.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SetTrigger);

void SetTrigger::Serialize(engine::Archive& archive) {
    archive.Field("TriggerName", TriggerName);
    archive.Field("checkbox", checkbox);
}

void SetTrigger::Start() { _animator = gameObject()->GetComponent<engine::Animator>(); }

void SetTrigger::Update() {
    if (!checkbox) {
        return;
    }
    checkbox = false;
    if (engine::Animator* animator = _animator.get()) {
        animator->SetTrigger(TriggerName);
    }
}

} // namespace virel
