#pragma once
// A designer switch choice: a switch group and the value to select in it on an
// emitter (the footstep surface, the floor a ball bounces on).
#include <string>
#include <utility>

#include "engine/io/Json.h"

namespace engine {

class GameObject;

struct AudioSwitch {
    std::string group;
    std::string value;

    AudioSwitch() = default;
    AudioSwitch(std::string switchGroup, std::string switchValue)
        : group(std::move(switchGroup)), value(std::move(switchValue)) {}

    // Both names set: only then does setting it reach the middleware.
    bool IsValid() const { return !group.empty() && !value.empty(); }
    // Selects the value on the object's emitter; false (and nothing set) when not valid.
    bool SetValue(GameObject* object) const;

    friend bool operator==(const AudioSwitch&, const AudioSwitch&) = default;
};

// {"group": ..., "value": ...}; null is an unset switch.
void to_json(Json& out, const AudioSwitch& value);
void from_json(const Json& in, AudioSwitch& value);

} // namespace engine
