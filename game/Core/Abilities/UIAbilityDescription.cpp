#include "game/Core/Abilities/UIAbilityDescription.h"

namespace virel {

void to_json(engine::Json& out, const UIAbilityDescription& value) {
    out = engine::Json::object();
    out["abilityName"] = value.abilityName;
    out["abilityDescription"] = value.abilityDescription;
    out["abilityDescription_mouse"] = value.abilityDescription_mouse;
    out["abilityDescription_gamepad"] = value.abilityDescription_gamepad;
    out["abilityVideo"] = value.abilityVideo;
    out["uiSound"] = value.uiSound;
}

bool ReadUIAbilityDescription(const engine::Json& in, UIAbilityDescription& value, std::string* error) {
    if (!in.is_object()) {
        if (error != nullptr) {
            *error = "expected an object";
        }
        return false;
    }
    UIAbilityDescription read = value;
    try {
        auto take = [&in](const char* key, auto& field) {
            const auto it = in.find(key);
            if (it != in.end()) {
                it->get_to(field);
            }
        };
        take("abilityName", read.abilityName);
        take("abilityDescription", read.abilityDescription);
        take("abilityDescription_mouse", read.abilityDescription_mouse);
        take("abilityDescription_gamepad", read.abilityDescription_gamepad);
        take("abilityVideo", read.abilityVideo);
        take("uiSound", read.uiSound);
    } catch (const std::exception& e) {
        if (error != nullptr) {
            *error = e.what();
        }
        return false;
    }
    value = std::move(read);
    return true;
}

} // namespace virel
