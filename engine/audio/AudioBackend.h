#pragma once
// What the audio facade hands to the sound device. The facade keeps the
// authoritative switch, state and parameter values; a backend only hears the
// changes. The headless default records them (RecordingAudioBackend); the
// device backend plays through the mixer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class SoundClip;

// The emitter object a call is about, kept so that a record outlives the object.
struct AudioObjectInfo {
    Ref<GameObject> object;
    int instanceId = 0;
    std::string name;

    static AudioObjectInfo Of(GameObject* object);
};

// What an end-of-event callback is told; always on the main thread, in the frame's end.
struct AudioEventEnd {
    PlayingId playingId = kInvalidPlayingId;
    std::string eventName;
    int objectInstanceId = 0;
};
using AudioEndCallback = std::function<void(const AudioEventEnd&)>;

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;

    // False while sound banks are still loading.
    virtual bool IsInitialized() const { return true; }
    // onEnd (may be empty) is called once, when every sound the post started has ended.
    virtual void PostEvent(PlayingId id, const std::string& eventName, const AudioObjectInfo& object,
                           const AudioEndCallback& onEnd) = 0;
    virtual void SetSwitch(const std::string& group, const std::string& value, const AudioObjectInfo& object) = 0;
    virtual void SetState(const std::string& group, const std::string& state) = 0;
    // object is null for a global value.
    virtual void SetParameter(const std::string& name, float value, const AudioObjectInfo* object) = 0;
    virtual void StopAll() = 0;
    // The object's emitter is going away: its sounds end with it.
    virtual void ObjectRemoved(const AudioObjectInfo& object) {}
    // A sound file (under data/audio/) played straight on a bus, outside any event: the
    // engine's plain audio source. Stopping is StopPlaying.
    virtual void PlayClip(PlayingId id, const std::string& file, const std::string& bus, float volume, bool loop,
                          const AudioObjectInfo& object) {}
    // A clip decoded in memory (a video's sound track), played like PlayClip.
    virtual void PlaySound(PlayingId id, std::shared_ptr<const SoundClip> clip, const std::string& bus, float volume,
                           bool loop, const AudioObjectInfo& object) {}
    virtual void StopPlaying(PlayingId id) {}
    // The name of the event whose id (Audio::GetIDFromString) is given; empty when unknown.
    virtual std::string NameOfEvent(std::uint32_t id) const { return std::string(); }
    // Once a frame, at its end, on the main thread: advances the sounds and delivers end callbacks.
    virtual void Update(float unscaledDeltaTime) {}
};

} // namespace engine
