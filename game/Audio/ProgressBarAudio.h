#pragma once
// The sound of a filling progress bar: a start and a stop event around a
// parameter that follows the fill.
#include "engine/audio/AudioEvent.h"
#include "engine/audio/AudioParameter.h"
#include "engine/core/Component.h"

namespace virel {

class ProgressBarAudio : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;

    void PlayStartAudio();
    void PlayStopAudio();
    // progress 0 to 1; the parameter gets progress x 100, globally.
    void PlayProgressAudio(float progress);

private:
    engine::AudioParameter _progress;
    engine::AudioEvent _start;
    engine::AudioEvent _stop;
};

} // namespace virel
