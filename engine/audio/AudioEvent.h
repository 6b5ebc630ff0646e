#pragma once
// A designer reference to a middleware event, by name. An unset (empty) event
// posts nothing, so optional sounds need no checks at the call site.
#include <cstdint>
#include <string>
#include <utility>

#include "engine/io/Json.h"

namespace engine {

class GameObject;

using PlayingId = std::uint32_t;
// Returned for a post that started nothing.
inline constexpr PlayingId kInvalidPlayingId = 0;

struct AudioEvent {
    std::string name;

    AudioEvent() = default;
    explicit AudioEvent(std::string eventName) : name(std::move(eventName)) {}

    bool IsValid() const { return !name.empty(); }
    // The middleware's id for the name (case-insensitive); 0 when unset.
    std::uint32_t Id() const;
    // Posts on the object; kInvalidPlayingId when unset.
    PlayingId Post(GameObject* object) const;

    friend bool operator==(const AudioEvent&, const AudioEvent&) = default;
};

// A string or {"name": ...}; null and "" are an unset event.
void to_json(Json& out, const AudioEvent& value);
void from_json(const Json& in, AudioEvent& value);

} // namespace engine
