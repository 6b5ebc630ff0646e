#pragma once
// A scene object that carries one sound event, posted on itself each time the
// object is enabled (the lobby's music object, which the lobby flow activates).
#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"

namespace engine {

class AudioEventTrigger final : public Component {
public:
    void Serialize(Archive& archive) override;
    void OnEnable() override;
    const AudioEvent& event() const { return _event; }

private:
    AudioEvent _event;
};

} // namespace engine
