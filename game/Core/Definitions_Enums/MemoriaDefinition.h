#pragma once
// One memoria (passive trait) as the designers describe it: which it is, its
// texts, sounds and effects, the board event that fires it, how its targets
// are chosen and filtered, and what it does to each.
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/localization/LocalizedString.h"
#include "game/Core/Definitions_Enums/MemoriaDefinitions.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"

namespace virel {

struct MemoriaDefinition {
    MemoriaTypes Type = MemoriaTypes::None;
    engine::LocalizedString Name;
    engine::LocalizedString GameplayDescription;
    engine::LocalizedString Narative;
    // Posted when the action is applied: on the target pawn for pawn actions, on the owner for tile actions.
    engine::AudioEvent SFX;
    // Posted on the owner when it is knocked out, for a GotKOed memoria.
    engine::AudioEvent BeforeKnockoutSFX;
    // Effect templates, made at each target tile and at the owner's tile.
    std::string VFXTarget;
    std::string VFXOwner;
    glm::vec3 VfxOffset{0.0f};
    MemoriaDefinitions::TriggerTypes TriggerType = MemoriaDefinitions::TriggerTypes::Pass;
    MemoriaDefinitions::TargetModification Modification = MemoriaDefinitions::TargetModification::MemoriaOwner;
    MemoriaDefinitions::TargetFilter Filter = MemoriaDefinitions::TargetFilter::EveryPawn;
    MemoriaDefinitions::ActionTypes Action = MemoriaDefinitions::ActionTypes::Shield;
    engine::AudioEvent uiSound;
};

} // namespace virel
