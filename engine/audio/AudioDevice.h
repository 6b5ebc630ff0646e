#pragma once
// The voices under the sound engine: a device starts, re-levels, pauses and
// stops clips, and reports the voices that ended. The mixer device plays them
// through SDL2_mixer; the recording device plays nothing, keeps every call and
// ends each voice when its length of frame time has passed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SoundClip;

using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

struct VoiceStart {
    std::shared_ptr<const SoundClip> clip;
    std::string sound;  // the bank's name for it
    float gain = 1.0f;
    float pan = 0.0f;   // -1 left .. 1 right
    float pitch = 1.0f; // fixed for the voice's life
    bool loop = false;
};

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;

    // kNoVoice when the device has no free channel.
    virtual VoiceId Start(const VoiceStart& start) = 0;
    virtual void SetGain(VoiceId voice, float gain, float pan) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    // Once a frame on the main thread, with the frame's real time.
    virtual void Advance(float unscaledDeltaTime) {}
    // Moves the voices that ended since the last call into out (main thread).
    virtual void TakeFinished(std::vector<VoiceId>& out) = 0;
};

} // namespace engine
