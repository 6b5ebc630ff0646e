#include "engine/audio/Audio.h"

#include <cctype>

#include "engine/audio/AudioEmitter.h"
#include "engine/audio/AudioSwitch.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MixerAudioDevice.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/audio/SoundEngine.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

namespace {

// Voices that may sound at once, on the mixer and on its stand-in alike.
constexpr int kMixerChannels = 32;

} // namespace

PlayingId Audio::PostEvent(const AudioEvent& event, GameObject* object) {
    return PostEvent(std::string_view(event.name), object);
}

PlayingId Audio::PostEvent(std::string_view eventName, GameObject* object) {
    return PostEvent(eventName, object, AudioEndCallback());
}

PlayingId Audio::PostEvent(std::string_view eventName, GameObject* object, AudioEndCallback onEnd) {
    if (eventName.empty()) {
        return kInvalidPlayingId;
    }
    if (!IsAlive(object)) {
        Debug::LogError("Audio: event '" + std::string(eventName) + "' posted without an object");
        return kInvalidPlayingId;
    }
    AudioSystem* system = AudioSystem::Current();
    if (system == nullptr || AudioEmitter::GetOrAdd(object) == nullptr) {
        return kInvalidPlayingId;
    }
    const PlayingId id = system->NextPlayingId();
    system->backend().PostEvent(id, std::string(eventName), AudioObjectInfo::Of(object), onEnd);
    return id;
}

PlayingId Audio::PostEvent(std::uint32_t eventId, GameObject* object) {
    IAudioBackend* current = backend();
    const std::string name = current != nullptr ? current->NameOfEvent(eventId) : std::string();
    if (name.empty()) {
        Debug::LogWarning("Audio: no event with the id " + std::to_string(eventId));
        return kInvalidPlayingId;
    }
    return PostEvent(name, object);
}

void Audio::StopAll() {
    if (AudioSystem* system = AudioSystem::Current()) {
        system->backend().StopAll();
    }
}

bool Audio::SetSwitch(const AudioSwitch& choice, GameObject* object) {
    if (!choice.IsValid()) {
        return false;
    }
    return SetSwitch(choice.group, choice.value, object);
}

bool Audio::SetSwitch(std::string_view group, std::string_view value, GameObject* object) {
    if (group.empty() || value.empty()) {
        return false;
    }
    AudioSystem* system = AudioSystem::Current();
    if (system == nullptr) {
        return false;
    }
    AudioEmitter* emitter = AudioEmitter::GetOrAdd(object);
    if (emitter == nullptr) {
        return false;
    }
    emitter->_switches[std::string(group)] = std::string(value);
    system->backend().SetSwitch(std::string(group), std::string(value), AudioObjectInfo::Of(object));
    return true;
}

std::string Audio::GetSwitch(std::string_view group, const GameObject* object) {
    if (!IsAlive(object)) {
        return std::string();
    }
    const AudioEmitter* emitter = object->GetComponent<AudioEmitter>();
    return emitter == nullptr ? std::string() : emitter->GetSwitch(group);
}

void Audio::SetState(std::string_view group, std::string_view state) {
    if (group.empty()) {
        return;
    }
    if (AudioSystem* system = AudioSystem::Current()) {
        system->states()[std::string(group)] = std::string(state);
        system->backend().SetState(std::string(group), std::string(state));
    }
}

std::string Audio::GetState(std::string_view group) {
    AudioSystem* system = AudioSystem::Current();
    if (system == nullptr) {
        return std::string();
    }
    auto it = system->states().find(group);
    return it == system->states().end() ? std::string() : it->second;
}

void Audio::SetRTPCValue(std::string_view name, float value, GameObject* object) {
    if (name.empty()) {
        return;
    }
    AudioSystem* system = AudioSystem::Current();
    if (system == nullptr) {
        return;
    }
    if (object == nullptr) {
        system->globalParameters()[std::string(name)] = value;
        system->backend().SetParameter(std::string(name), value, nullptr);
        return;
    }
    AudioEmitter* emitter = AudioEmitter::GetOrAdd(object);
    if (emitter == nullptr) {
        return;
    }
    emitter->_parameters[std::string(name)] = value;
    const AudioObjectInfo info = AudioObjectInfo::Of(object);
    system->backend().SetParameter(std::string(name), value, &info);
}

std::optional<float> Audio::GetRTPCValue(std::string_view name, const GameObject* object) {
    if (IsAlive(object)) {
        if (const AudioEmitter* emitter = object->GetComponent<AudioEmitter>()) {
            if (std::optional<float> own = emitter->GetParameter(name)) {
                return own;
            }
        }
    }
    AudioSystem* system = AudioSystem::Current();
    if (system == nullptr) {
        return std::nullopt;
    }
    auto it = system->globalParameters().find(name);
    if (it == system->globalParameters().end()) {
        return std::nullopt;
    }
    return it->second;
}

bool Audio::IsInitialized() {
    AudioSystem* system = AudioSystem::Current();
    return system != nullptr && system->backend().IsInitialized();
}

std::uint32_t Audio::GetIDFromString(std::string_view name) {
    if (name.empty()) {
        return 0;
    }
    // FNV-1a over the lower-cased name: the middleware treats names case-insensitively.
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<std::uint8_t>(std::tolower(static_cast<unsigned char>(c)));
        hash *= 16777619u;
    }
    return hash == 0 ? 1u : hash;
}

bool Audio::UseSoundEngine(bool openDevice, bool record) {
    AudioSystem* system = AudioSystem::Current();
    if (system == nullptr) {
        return false;
    }
    std::unique_ptr<IAudioDevice> device;
    if (openDevice) {
        device = MixerAudioDevice::Open(kMixerChannels);
    }
    if (!device) {
        device = std::make_unique<RecordingAudioDevice>(kMixerChannels, record);
    }
    auto engine = std::make_unique<SoundEngine>(std::move(device));
    const bool loaded = engine->LoadBanks();
    if (record) {
        system->SetBackend(std::make_unique<RecordingAudioBackend>(std::move(engine)));
    } else {
        system->SetBackend(std::move(engine));
    }
    return loaded;
}

void Audio::SetBackend(std::unique_ptr<IAudioBackend> backend) {
    if (AudioSystem* system = AudioSystem::Current()) {
        system->SetBackend(std::move(backend));
    }
}

IAudioBackend* Audio::backend() {
    AudioSystem* system = AudioSystem::Current();
    return system == nullptr ? nullptr : &system->backend();
}

RecordingAudioBackend* Audio::recorder() {
    return dynamic_cast<RecordingAudioBackend*>(backend());
}

} // namespace engine
