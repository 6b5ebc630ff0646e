/*
 * Supplies a passive ability's hint from a serialized localized string, resolved each time it is
 * asked for.
 */
#include "game/Core/Abilities/PassiveAbilityComponent.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PassiveAbilityComponent);

void PassiveAbilityComponent::Serialize(engine::Archive& archive) {
    archive.Field("_hintLocalizedString", _hintLocalizedString);
}

std::optional<std::string> PassiveAbilityComponent::GetHintString() {
    // An unset string gives no hint at all rather than an empty text.
    if (_hintLocalizedString.IsEmpty()) {
        return std::nullopt;
    }
    return _hintLocalizedString.GetLocalizedString();
}

} // namespace virel
