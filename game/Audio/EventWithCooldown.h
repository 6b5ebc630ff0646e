#pragma once
// An event that plays at most once per cooldown of real time, so sweeping an
// aim across targets does not stutter; real time keeps it working while paused.
#include "engine/audio/AudioEvent.h"
#include "engine/io/Json.h"

namespace engine {
class GameObject;
}

namespace virel {

struct EventWithCooldown {
    engine::AudioEvent Event;
    float Cooldown = 0.0f;
    double LastTriggeredTime = 0.0;

    // The time is taken even when Event is unset, as the designer's cooldown still applies.
    void Post(engine::GameObject* emitter);
};

// {"Event": ..., "Cooldown": ...}; the trigger time is run-time state and is not read.
void to_json(engine::Json& out, const EventWithCooldown& value);
void from_json(const engine::Json& in, EventWithCooldown& value);

} // namespace virel
