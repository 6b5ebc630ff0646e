#include "engine/audio/AudioSwitch.h"

#include <stdexcept>

#include "engine/audio/Audio.h"

namespace engine {

bool AudioSwitch::SetValue(GameObject* object) const { return Audio::SetSwitch(*this, object); }

void to_json(Json& out, const AudioSwitch& value) {
    out = Json{{"group", value.group}, {"value", value.value}};
}

void from_json(const Json& in, AudioSwitch& value) {
    if (in.is_null()) {
        value = AudioSwitch();
        return;
    }
    if (!in.is_object()) {
        throw std::invalid_argument("an audio switch is {\"group\": ..., \"value\": ...}");
    }
    AudioSwitch read;
    if (auto it = in.find("group"); it != in.end() && !it->is_null()) {
        read.group = it->get<std::string>();
    }
    if (auto it = in.find("value"); it != in.end() && !it->is_null()) {
        read.value = it->get<std::string>();
    }
    value = std::move(read);
}

} // namespace engine
