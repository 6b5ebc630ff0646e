#pragma once
// A designer reference to a real-valued middleware parameter (aim power, ball
// velocity, volumes), set on one emitter or globally.
#include <string>
#include <utility>

#include "engine/io/Json.h"

namespace engine {

class GameObject;

struct AudioParameter {
    std::string name;

    AudioParameter() = default;
    explicit AudioParameter(std::string parameterName) : name(std::move(parameterName)) {}

    bool IsValid() const { return !name.empty(); }
    // On the object's emitter; a null object sets the global value. Nothing when unset.
    void SetValue(GameObject* object, float value) const;
    void SetGlobalValue(float value) const;

    friend bool operator==(const AudioParameter&, const AudioParameter&) = default;
};

// A string or {"name": ...}.
void to_json(Json& out, const AudioParameter& value);
void from_json(const Json& in, AudioParameter& value);

} // namespace engine
