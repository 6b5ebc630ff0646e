#pragma once
// The localised names the loadout shows for an ability (from its template's
// interface description) and a memoria (from its definition).
#include <string>

#include "game/Core/Definitions_Enums/AbilityTypes.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"

namespace virel {

class AbilityDefinitions;
class MemoriaDefinitions;

// The enumeration's name when the definitions hold no name for it.
std::string LocalisedAbilityName(const AbilityDefinitions* definitions, AbilityTypes ability);
std::string LocalisedMemoriaName(const MemoriaDefinitions* definitions, MemoriaTypes memoria);

} // namespace virel
