#pragma once
// The audio middleware facade: events posted on emitter objects, per-object
// switches and parameters, global states and parameters. Values are kept here
// (per engine) and passed on to the backend, which defaults to the recording
// one when none was set. Emitters are added to objects on first use.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioEvent.h"

namespace engine {

class GameObject;
class IAudioBackend;
class RecordingAudioBackend;
struct AudioSwitch;

class Audio {
public:
    // kInvalidPlayingId for an unset event (silently) or a missing object (logged).
    static PlayingId PostEvent(const AudioEvent& event, GameObject* object);
    static PlayingId PostEvent(std::string_view eventName, GameObject* object);
    // onEnd is called once on the main thread, at the end of the frame in which
    // the post's last sound ended (or, for an event that plays nothing, the frame it was posted).
    static PlayingId PostEvent(std::string_view eventName, GameObject* object, AudioEndCallback onEnd);
    // By the id of the event's name; kInvalidPlayingId (logged) when no bank names it.
    static PlayingId PostEvent(std::uint32_t eventId, GameObject* object);
    static void StopAll();

    // False (with nothing set) for an invalid switch or a missing object.
    static bool SetSwitch(const AudioSwitch& choice, GameObject* object);
    static bool SetSwitch(std::string_view group, std::string_view value, GameObject* object);
    // The value last set for the group on the object; empty when none was.
    static std::string GetSwitch(std::string_view group, const GameObject* object);

    static void SetState(std::string_view group, std::string_view state);
    // Empty when the group was never set.
    static std::string GetState(std::string_view group);

    // A null object sets the global value.
    static void SetRTPCValue(std::string_view name, float value, GameObject* object = nullptr);
    // The object's own value, else the global one; nullopt when neither was set.
    static std::optional<float> GetRTPCValue(std::string_view name, const GameObject* object = nullptr);

    static bool IsInitialized();
    // Case-insensitive 32-bit id of an event, switch or parameter name; 0 for "".
    static std::uint32_t GetIDFromString(std::string_view name);

    // The sound banks and the device: the mixer where a sound device opens (the
    // dummy driver counts), else the recording device with as many channels. With
    // record, the recording backend stands in front and the device keeps its calls,
    // so tests can read what was posted and played. False when no bank loads.
    static bool UseSoundEngine(bool openDevice = true, bool record = false);

    // Replaces the current engine's backend (null restores the recording one).
    static void SetBackend(std::unique_ptr<IAudioBackend> backend);
    static IAudioBackend* backend();
    // The backend when it is the recording one, else null.
    static RecordingAudioBackend* recorder();
};

} // namespace engine
