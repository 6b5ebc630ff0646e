#include "game/Audio/EventWithCooldown.h"

#include <stdexcept>

#include "engine/core/Time.h"

namespace virel {

void EventWithCooldown::Post(engine::GameObject* emitter) {
    const double now = engine::Time::realtimeSinceStartup();
    if (now - LastTriggeredTime < static_cast<double>(Cooldown)) {
        return;
    }
    LastTriggeredTime = now;
    Event.Post(emitter);
}

void to_json(engine::Json& out, const EventWithCooldown& value) {
    out = engine::Json{{"Event", value.Event}, {"Cooldown", value.Cooldown}};
}

void from_json(const engine::Json& in, EventWithCooldown& value) {
    if (!in.is_object()) {
        throw std::invalid_argument("an event with cooldown is {\"Event\": ..., \"Cooldown\": ...}");
    }
    EventWithCooldown read;
    if (auto it = in.find("Event"); it != in.end()) {
        read.Event = it->get<engine::AudioEvent>();
    }
    if (auto it = in.find("Cooldown"); it != in.end()) {
        read.Cooldown = it->get<float>();
    }
    value = read;
}

} // namespace virel
