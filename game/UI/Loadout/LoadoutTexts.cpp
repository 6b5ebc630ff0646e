/*
 * Finds display names by going from the enumeration value to its definition, and returns the
 * value's own name when a step on the way is missing.
 */
#include "game/UI/Loadout/LoadoutTexts.h"

#include "engine/core/Templates.h"
#include "engine/localization/LocalizedString.h"
#include "game/Core/Abilities/AbilityDefinitions.h"
#include "game/Core/Definitions_Enums/MemoriaDefinition.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"

namespace virel {

// Goes from the ability to its template name, to the asset, and through the asset's component
// list. The first AbilityComposition with a usable name ends the search; components without one
// are passed over.
std::string LocalisedAbilityName(const AbilityDefinitions* definitions, AbilityTypes ability) {
    const std::string* templateName = definitions != nullptr ? definitions->FindTemplate(ability) : nullptr;
    const engine::TemplateAsset* asset = templateName != nullptr ? engine::Templates::Find(*templateName) : nullptr;
    if (asset != nullptr && asset->description.contains("components")) {
        for (const engine::Json& component : asset->description["components"]) {
            if (component.value("type", "") != "AbilityComposition" || !component.contains("fields")) {
                continue;
            }
            const engine::Json& fields = component["fields"];
            // The keys are checked before each lookup because a component may lack them, and
            // is_object keeps a name stored in another form out of the conversion.
            if (fields.contains("_uiAbilityDescription") && fields["_uiAbilityDescription"].contains("abilityName") &&
                fields["_uiAbilityDescription"]["abilityName"].is_object()) {
                return fields["_uiAbilityDescription"]["abilityName"].get<engine::LocalizedString>().GetLocalizedString();
            }
        }
    }
    return ToString(ability);
}

std::string LocalisedMemoriaName(const MemoriaDefinitions* definitions, MemoriaTypes memoria) {
    const MemoriaDefinition* definition = definitions != nullptr ? definitions->GetMemoria(memoria) : nullptr;
    return definition != nullptr ? definition->Name.GetLocalizedString() : ToString(memoria);
}

} // namespace virel
