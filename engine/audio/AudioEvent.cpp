#include "engine/audio/AudioEvent.h"

#include <stdexcept>

#include "engine/audio/Audio.h"

namespace engine {

std::uint32_t AudioEvent::Id() const { return Audio::GetIDFromString(name); }

PlayingId AudioEvent::Post(GameObject* object) const { return Audio::PostEvent(*this, object); }

void to_json(Json& out, const AudioEvent& value) {
    out = value.IsValid() ? Json(value.name) : Json(nullptr);
}

void from_json(const Json& in, AudioEvent& value) {
    if (in.is_null()) {
        value.name.clear();
    } else if (in.is_string()) {
        value.name = in.get<std::string>();
    } else if (in.is_object() && in.contains("name") && (in["name"].is_string() || in["name"].is_null())) {
        value.name = in["name"].is_null() ? std::string() : in["name"].get<std::string>();
    } else {
        throw std::invalid_argument("an audio event is a name or {\"name\": ...}");
    }
}

} // namespace engine
