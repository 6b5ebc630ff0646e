#pragma once
// The interface description (name, description, sound) of an ability type, read
// from the composition template the ability table names for it, without making
// the ability.
#include <optional>

#include "game/Core/Abilities/UIAbilityDescription.h"
#include "game/Core/Definitions_Enums/AbilityTypes.h"

namespace virel {

class AbilityDefinitions;

class AbilityDescriptionLookup {
public:
    // None when the table has no template for the type or the template holds no readable description.
    static std::optional<UIAbilityDescription> Find(const AbilityDefinitions* definitions, AbilityTypes ability);
    // The localised name; empty when there is none.
    static std::string Name(const AbilityDefinitions* definitions, AbilityTypes ability);
};

} // namespace virel
