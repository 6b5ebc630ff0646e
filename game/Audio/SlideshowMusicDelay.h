#pragma once
// The slide show's music, started 2.5 s of game time after the show starts.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace virel {

class SlideshowMusicDelay : public engine::Component {
public:
    static constexpr float kDelay = 2.5f;

    void Serialize(engine::Archive& archive) override;
    void Start() override;

private:
    engine::Routine PlayLater();

    std::string _myAudioName;  // the object carrying the audio source; this object when empty
    engine::Ref<engine::AudioSource> myAudio;
};

} // namespace virel
