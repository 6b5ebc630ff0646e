#pragma once
// What the audio facade hands to the sound device. The facade keeps the
// authoritative switch, state and parameter values; a backend only hears the
// changes. The headless default records them (RecordingAudioBackend); the
// device backend plays through the mixer.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

// The emitter object a call is about, kept so that a record outlives the object.
struct AudioObjectInfo {
    Ref<GameObject> object;
    int instanceId = 0;
    std::string name;

    static AudioObjectInfo Of(GameObject* object);
};

class IAudioBackend {
public:
    virtual ~IAudioBackend() = default;

    // False while sound banks are still loading.
    virtual bool IsInitialized() const { return true; }
    virtual void PostEvent(PlayingId id, const std::string& eventName, const AudioObjectInfo& object) = 0;
    virtual void SetSwitch(const std::string& group, const std::string& value, const AudioObjectInfo& object) = 0;
    virtual void SetState(const std::string& group, const std::string& state) = 0;
    // object is null for a global value.
    virtual void SetParameter(const std::string& name, float value, const AudioObjectInfo* object) = 0;
    virtual void StopAll() = 0;
    // The object's emitter is going away: its sounds end with it.
    virtual void ObjectRemoved(const AudioObjectInfo& object) {}
};

} // namespace engine
