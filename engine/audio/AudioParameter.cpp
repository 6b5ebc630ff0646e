#include "engine/audio/AudioParameter.h"

#include <stdexcept>

#include "engine/audio/Audio.h"

namespace engine {

void AudioParameter::SetValue(GameObject* object, float value) const {
    if (IsValid()) {
        Audio::SetRTPCValue(name, value, object);
    }
}

void AudioParameter::SetGlobalValue(float value) const { SetValue(nullptr, value); }

void to_json(Json& out, const AudioParameter& value) {
    out = value.IsValid() ? Json(value.name) : Json(nullptr);
}

void from_json(const Json& in, AudioParameter& value) {
    if (in.is_null()) {
        value.name.clear();
    } else if (in.is_string()) {
        value.name = in.get<std::string>();
    } else if (in.is_object() && in.contains("name") && in["name"].is_string()) {
        value.name = in["name"].get<std::string>();
    } else {
        throw std::invalid_argument("an audio parameter is a name or {\"name\": ...}");
    }
}

} // namespace engine
