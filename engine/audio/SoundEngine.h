#pragma once
// The audio middleware stand-in: it reads the sound banks and turns posted
// events into voices on a device. Per voice it keeps the gain from the
// action, the sound, parameter curves, the bus chain (volume parameters and
// state effects), distance to the listener and fades; pitch is fixed when a
// voice starts. Music is one looping track at a time that cross-fades.
// End-of-event callbacks are called from Update, on the main thread.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioBank.h"
#include "engine/audio/AudioDevice.h"

namespace engine {

class SoundClip;

// Lets the hash maps below be searched with a string_view, without making a string.
struct AudioNameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

class SoundEngine final : public IAudioBackend {
public:
    explicit SoundEngine(std::unique_ptr<IAudioDevice> device);
    ~SoundEngine() override;

    // Every bank in data/audio/banks, sounds under data/audio. False (logged) when none loads.
    bool LoadBanks();
    // One bank; its sounds are read under soundRoot. Later banks replace earlier entries of the same name.
    bool LoadBank(const Json& json, const std::string& bankName, const std::string& soundRoot);

    bool HasEvent(std::string_view eventName) const { return _events.count(eventName) != 0; }
    const std::map<std::string, AudioEventDef, std::less<>>& events() const { return _events; }
    IAudioDevice& device() { return *_device; }
    // Instances still sounding (or waiting to report their end).
    std::size_t playingCount() const { return _instances.size(); }
    // The sound of the music track fading in or playing; empty when none.
    std::string currentMusic() const;
    // The gain the bus chain gives a bus now (volume parameters and states).
    float BusGain(std::string_view bus) const;

    bool IsInitialized() const override { return _loaded; }
    void PostEvent(PlayingId id, const std::string& eventName, const AudioObjectInfo& object,
                   const AudioEndCallback& onEnd) override;
    void SetSwitch(const std::string& group, const std::string& value, const AudioObjectInfo& object) override;
    void SetState(const std::string& group, const std::string& state) override;
    void SetParameter(const std::string& name, float value, const AudioObjectInfo* object) override;
    void StopAll() override;
    void ObjectRemoved(const AudioObjectInfo& object) override;
    void Update(float unscaledDeltaTime) override;
    std::string NameOfEvent(std::uint32_t id) const override;
    void PlayClip(PlayingId id, const std::string& file, const std::string& bus, float volume, bool loop,
                  const AudioObjectInfo& object) override;
    void PlaySound(PlayingId id, std::shared_ptr<const SoundClip> clip, const std::string& bus, float volume, bool loop,
                   const AudioObjectInfo& object) override;
    void StopPlaying(PlayingId id) override;

private:
    struct Voice {
        VoiceId id = kNoVoice;
        const AudioAction* action = nullptr;
        float baseGain = 1.0f;  // action x sound
        float fade = 1.0f;
        float fadeTarget = 1.0f;
        float fadeRate = 0.0f;  // per second
        bool stopWhenSilent = false;
        float sentGain = -1.0f;
        float sentPan = 0.0f;
        bool devicePaused = false;
    };
    struct Instance {
        PlayingId id = kInvalidPlayingId;
        std::string event;
        int objectId = 0;
        Ref<GameObject> object;
        glm::vec3 position{0.0f};
        AudioEndCallback onEnd;
        std::vector<Voice> voices;
        bool paused = false;
        std::shared_ptr<AudioAction> ownAction;  // a plain clip's, played outside the banks
    };
    struct MusicVoice {
        Voice voice;
        std::string sound;
        std::string bus;
    };

    void StartOwnVoice(PlayingId id, std::shared_ptr<const SoundClip> clip, const std::string& name,
                       const std::string& bus, float volume, bool loop, const AudioObjectInfo& object);
    void Run(const AudioAction& action, Instance& instance);
    void Play(const AudioAction& action, Instance& instance);
    void Music(const AudioAction& action, const Instance& instance);
    const std::vector<std::string>* Choose(const AudioSoundChoice& choice, int objectId) const;
    std::optional<float> Parameter(const std::string& name, int objectId) const;
    float VoiceGain(const Voice& voice, const Instance* instance, const std::string& bus, float& pan);
    float CachedBusGain(const std::string& bus);
    // The listener's pose, read once a frame; false without a listener.
    bool Listener(glm::vec3& position, glm::vec3& right);
    bool BusPaused(std::string_view bus) const;
    void Refresh(Voice& voice, const Instance* instance, const std::string& bus, float dt);
    void StopVoice(Voice& voice, float fade);
    float NextRandom();

    std::unique_ptr<IAudioDevice> _device;
    bool _loaded = false;
    std::map<std::string, AudioEventDef, std::less<>> _events;
    std::unordered_map<std::uint32_t, std::string> _eventIds;
    struct LoadedSound {
        std::shared_ptr<const SoundClip> clip;
        float volume = 1.0f;
    };
    std::unordered_map<std::string, LoadedSound, AudioNameHash, std::equal_to<>> _clips;
    std::unordered_map<std::string_view, const AudioEventDef*, AudioNameHash> _eventIndex;
    // Bus gains change only with parameters and states: kept until one of those changes.
    std::unordered_map<std::string, float, AudioNameHash, std::equal_to<>> _busGains;
    int _listenerFrame = -1;
    bool _hasListener = false;
    glm::vec3 _listenerPosition{0.0f};
    glm::vec3 _listenerRight{1.0f, 0.0f, 0.0f};
    std::map<std::string, AudioBusDef, std::less<>> _buses;
    std::map<std::string, std::map<std::string, AudioStateEffect, std::less<>>, std::less<>> _stateEffects;

    std::map<std::string, std::string, std::less<>> _states;
    std::map<std::string, float, std::less<>> _globalParameters;
    std::unordered_map<int, std::map<std::string, float, std::less<>>> _objectParameters;
    std::unordered_map<int, std::map<std::string, std::string, std::less<>>> _objectSwitches;
    std::set<std::string, std::less<>> _pausedBuses;

    std::map<PlayingId, Instance> _instances;
    std::vector<MusicVoice> _music;
    std::set<std::string, std::less<>> _warnedEvents;
    std::vector<VoiceId> _finished;
    std::string _soundRoot;
    std::uint32_t _random = 0x9E3779B9u;
};

} // namespace engine
