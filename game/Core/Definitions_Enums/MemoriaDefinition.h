#pragma once
// One memoria (passive trait) as the designers describe it: which it is, its
// texts, sounds and effects. Its trigger, targeting and action, and the
// engine that fires it, come with the memoria work.
#include <string>

#include <glm/glm.hpp>

#include "engine/audio/AudioEvent.h"
#include "engine/localization/LocalizedString.h"
#include "game/Core/Definitions_Enums/MemoriaTypes.h"

namespace virel {

struct MemoriaDefinition {
    MemoriaTypes Type = MemoriaTypes::None;
    engine::LocalizedString Name;
    engine::LocalizedString GameplayDescription;
    engine::LocalizedString Narative;
    engine::AudioEvent SFX;
    engine::AudioEvent BeforeKnockoutSFX;
    std::string VFXTarget;
    std::string VFXOwner;
    glm::vec3 VfxOffset{0.0f};
    engine::AudioEvent uiSound;
};

} // namespace virel
