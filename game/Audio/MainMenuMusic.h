#pragma once
// The main menu's music, started two frames after the menu starts so the
// sound banks and the audio manager are in place first.
#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace virel {

class MainMenuMusic : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void Start() override;

private:
    engine::Routine PlayLater();

    engine::AudioEvent _event;
};

} // namespace virel
