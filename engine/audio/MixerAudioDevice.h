#pragma once
// The sound device over SDL2_mixer. Every voice is a mixer channel chosen by
// this class; clips are converted (and re-pitched) once per pitch into the
// device's format. SDL_mixer reports a finished channel on its audio thread:
// the report is queued under a lock and read on the main thread, and a
// channel is handed out again only after its report was read, so a late
// report can never end the next voice on that channel.
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioDevice final : public IAudioDevice {
public:
    // Opens the sound device (the dummy driver works where there is none); null,
    // with the reason logged, when it cannot be opened or is open already.
    static std::unique_ptr<MixerAudioDevice> Open(int channels = 32);
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    VoiceId Start(const VoiceStart& start) override;
    void SetGain(VoiceId voice, float gain, float pan) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    void TakeFinished(std::vector<VoiceId>& out) override;

    int sampleRate() const { return _rate; }
    int outputChannels() const { return _outputChannels; }

private:
    MixerAudioDevice() = default;
    struct Converted {
        std::vector<std::int16_t> data;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const SoundClip& clip, float pitch);
    static void ChannelFinished(int channel);

    int _rate = 0;
    int _outputChannels = 0;
    std::vector<VoiceId> _channelVoice;  // per channel, kNoVoice when free
    std::vector<int> _freeChannels;
    std::map<VoiceId, int> _voiceChannel;
    std::map<std::pair<const SoundClip*, int>, std::unique_ptr<Converted>> _chunks;
    std::vector<std::shared_ptr<const SoundClip>> _clips;  // keeps converted sources alive
    VoiceId _next = kNoVoice;

    static std::mutex s_finishedMutex;
    static std::vector<int> s_finishedChannels;
    static bool s_open;
};

} // namespace engine
