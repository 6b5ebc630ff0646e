#include "game/Core/Transitions/BaseTransition.h"

#include "engine/core/Archive.h"

namespace virel {

void BaseTransition::Serialize(engine::Archive& archive) {
    archive.Field("TransitionInSFX", _transitionInSFX);
    archive.Field("TransitionOutSFX", _transitionOutSFX);
}

} // namespace virel
