#pragma once
// The headless audio backend: plays nothing and keeps every call in order, so
// tests can read which event was posted on which object and what was set.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioRecord {
    enum class Kind { Post, Switch, State, Parameter, StopAll };

    Kind kind = Kind::Post;
    std::string name;   // event, switch group, state group or parameter
    std::string value;  // switch value or state
    float number = 0.0f;
    PlayingId playingId = kInvalidPlayingId;
    bool global = false;  // a parameter set for every emitter
    AudioObjectInfo object;
};

class RecordingAudioBackend final : public IAudioBackend {
public:
    void PostEvent(PlayingId id, const std::string& eventName, const AudioObjectInfo& object) override;
    void SetSwitch(const std::string& group, const std::string& value, const AudioObjectInfo& object) override;
    void SetState(const std::string& group, const std::string& state) override;
    void SetParameter(const std::string& name, float value, const AudioObjectInfo* object) override;
    void StopAll() override;

    const std::vector<AudioRecord>& records() const { return _records; }
    std::vector<AudioRecord> Of(AudioRecord::Kind kind) const;
    std::vector<AudioRecord> posts() const { return Of(AudioRecord::Kind::Post); }
    // Posts of the event, on any object (null) or on the given one.
    std::size_t CountPosts(std::string_view eventName, const GameObject* object = nullptr) const;
    void Clear() { _records.clear(); }

private:
    std::vector<AudioRecord> _records;
};

} // namespace engine
