#pragma once
// The engine's plain audio source: one sound file played on the object, on a
// bus, without a bank event (the slide show's music).
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"

namespace engine {

class AudioSource final : public Component {
public:
    void Serialize(Archive& archive) override;
    void OnDisable() override;

    void Play();
    void Stop();
    bool isPlaying() const { return _playing != kInvalidPlayingId; }
    const std::string& clip() const { return _clip; }
    void SetClip(std::string file) { _clip = std::move(file); }

private:
    std::string _clip;  // under data/audio/
    std::string _bus = "Music";
    float _volume = 1.0f;
    bool _loop = false;
    PlayingId _playing = kInvalidPlayingId;
};

} // namespace engine
