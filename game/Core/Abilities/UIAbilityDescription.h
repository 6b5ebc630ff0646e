#pragma once
// What the interface shows of an ability: name, descriptions for touch, mouse
// and gamepad, the clip of the ability screens and the ability's sound.
// Designer data, one record per ability composition.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/io/Json.h"
#include "engine/localization/LocalizedString.h"

namespace virel {

struct UIAbilityDescription {
    engine::LocalizedString abilityName;
    engine::LocalizedString abilityDescription;
    engine::LocalizedString abilityDescription_mouse;
    engine::LocalizedString abilityDescription_gamepad;
    std::string abilityVideo;
    engine::AudioEvent uiSound;

    // The localised text of abilityDescription.
    std::string GetAbilityDescription() const { return abilityDescription.GetLocalizedString(); }
    const engine::LocalizedString& GetAbilityDescriptionLocalisedString() const { return abilityDescription; }
};

void to_json(engine::Json& out, const UIAbilityDescription& value);
// Keys that are absent keep their values; a value of the wrong shape is reported through `error`.
bool ReadUIAbilityDescription(const engine::Json& in, UIAbilityDescription& value, std::string* error);

} // namespace virel
