#pragma once
// The headless audio backend: keeps every call in order, so tests can read
// which event was posted on which object and what was set. Alone it plays
// nothing, and a post ends when a test says so (FinishEvent); in front of
// another backend (the sound engine) it passes every call on.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioRecord {
    enum class Kind { Post, Switch, State, Parameter, StopAll, Clip, Stop };

    Kind kind = Kind::Post;
    std::string name;   // event, switch group, state group, parameter or clip file
    std::string value;  // switch value or state
    float number = 0.0f;
    PlayingId playingId = kInvalidPlayingId;
    bool global = false;  // a parameter set for every emitter
    AudioObjectInfo object;
};

class RecordingAudioBackend final : public IAudioBackend {
public:
    RecordingAudioBackend() = default;
    explicit RecordingAudioBackend(std::unique_ptr<IAudioBackend> inner) : _inner(std::move(inner)) {}

    bool IsInitialized() const override { return _inner == nullptr || _inner->IsInitialized(); }
    void PostEvent(PlayingId id, const std::string& eventName, const AudioObjectInfo& object,
                   const AudioEndCallback& onEnd) override;
    void SetSwitch(const std::string& group, const std::string& value, const AudioObjectInfo& object) override;
    void SetState(const std::string& group, const std::string& state) override;
    void SetParameter(const std::string& name, float value, const AudioObjectInfo* object) override;
    void StopAll() override;
    void ObjectRemoved(const AudioObjectInfo& object) override;
    void Update(float unscaledDeltaTime) override;
    void PlayClip(PlayingId id, const std::string& file, const std::string& bus, float volume, bool loop,
                  const AudioObjectInfo& object) override;
    // Kept as a Clip record named after the clip.
    void PlaySound(PlayingId id, std::shared_ptr<const SoundClip> clip, const std::string& bus, float volume, bool loop,
                   const AudioObjectInfo& object) override;
    void StopPlaying(PlayingId id) override;
    std::string NameOfEvent(std::uint32_t id) const override { return _inner ? _inner->NameOfEvent(id) : std::string(); }

    // The backend behind this one, or null.
    IAudioBackend* inner() const { return _inner.get(); }
    // Alone: the post (one that asked for a callback) ends, and its callback comes at the
    // end of the frame. False for any other id, or when another backend plays the sounds.
    bool FinishEvent(PlayingId id);
    // Alone: the posts with a callback not finished yet, in posting order.
    std::vector<PlayingId> Playing() const;

    const std::vector<AudioRecord>& records() const { return _records; }
    std::vector<AudioRecord> Of(AudioRecord::Kind kind) const;
    std::vector<AudioRecord> posts() const { return Of(AudioRecord::Kind::Post); }
    // Posts of the event, on any object (null) or on the given one.
    std::size_t CountPosts(std::string_view eventName, const GameObject* object = nullptr) const;
    void Clear() { _records.clear(); }

private:
    // Both clip forms are recorded alike: the file as the name, the bus as the value, the volume as the number.
    void RecordClip(PlayingId id, const std::string& name, const std::string& bus, float volume,
                    const AudioObjectInfo& object);
    struct Pending {
        std::string eventName;
        int objectInstanceId = 0;
        AudioEndCallback onEnd;
    };
    std::vector<AudioRecord> _records;
    std::unique_ptr<IAudioBackend> _inner;
    std::map<PlayingId, Pending> _playing;
    std::vector<PlayingId> _finished;
};

} // namespace engine
