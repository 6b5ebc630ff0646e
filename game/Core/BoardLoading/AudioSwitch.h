#pragma once
// Marks an environment object with the audio switch a ball bouncing off it uses.
#include "engine/core/Archive.h"
#include "engine/audio/AudioSwitch.h"
#include "engine/core/Component.h"

namespace virel {

class AudioSwitch : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override { archive.Field("_switch", _switch); }
    const engine::AudioSwitch& Switch() const { return _switch; }

private:
    engine::AudioSwitch _switch;
};

} // namespace virel
