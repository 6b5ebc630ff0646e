#pragma once
// The device of tests: plays nothing, keeps every voice call in order, and
// ends each non-looping voice once its clip's length (over its pitch) of
// unpaused frame time has passed, so end-of-event callbacks come as they would.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

struct VoiceRecord {
    enum class Kind { Start, Gain, Pause, Resume, Stop, End };
    Kind kind = Kind::Start;
    VoiceId voice = kNoVoice;
    std::string sound;
    float gain = 0.0f;
    float pan = 0.0f;
    float pitch = 1.0f;
    bool loop = false;
};

class RecordingAudioDevice final : public IAudioDevice {
public:
    // channels: how many voices may sound at once (0: no limit). Without keepRecords it only
    // times its voices (a headless game must not grow a list for ever).
    explicit RecordingAudioDevice(std::size_t channels = 0, bool keepRecords = true)
        : _channels(channels), _keepRecords(keepRecords) {}

    VoiceId Start(const VoiceStart& start) override;
    void SetGain(VoiceId voice, float gain, float pan) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    void Advance(float unscaledDeltaTime) override;
    void TakeFinished(std::vector<VoiceId>& out) override;

    const std::vector<VoiceRecord>& records() const { return _records; }
    std::vector<VoiceRecord> Of(VoiceRecord::Kind kind) const;
    // Voices started of the sound.
    std::size_t CountStarts(std::string_view sound) const;
    bool IsPlaying(VoiceId voice) const { return _voices.count(voice) != 0; }
    bool IsPaused(VoiceId voice) const;
    // The gain and pan the voice was last given; 0 for a voice that is not playing.
    float GainOf(VoiceId voice) const;
    float PanOf(VoiceId voice) const;
    std::size_t playingCount() const { return _voices.size(); }
    void Clear() { _records.clear(); }

private:
    struct Voice {
        std::string sound;
        float remaining = 0.0f;
        float gain = 0.0f;
        float pan = 0.0f;
        bool loop = false;
        bool paused = false;
    };
    void End(VoiceId voice, VoiceRecord::Kind kind);

    void Record(VoiceRecord record);

    std::size_t _channels;
    bool _keepRecords;
    std::map<VoiceId, Voice> _voices;
    std::vector<VoiceRecord> _records;
    std::vector<VoiceId> _finished;
    VoiceId _next = kNoVoice;
};

} // namespace engine
