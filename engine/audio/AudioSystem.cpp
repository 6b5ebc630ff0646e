#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Time.h"
#include "engine/core/Debug.h"

namespace engine {

AudioObjectInfo AudioObjectInfo::Of(GameObject* object) {
    AudioObjectInfo info;
    if (object != nullptr) {
        info.object = Ref<GameObject>(object);
        info.instanceId = object->GetInstanceID();
        info.name = object->name();
    }
    return info;
}

AudioSystem::AudioSystem() : _backend(std::make_unique<RecordingAudioBackend>()) {}

AudioSystem* AudioSystem::Current() {
    if (!Engine::HasCurrent()) {
        Debug::LogError("Audio: used without a running engine");
        return nullptr;
    }
    Engine& engine = Engine::Current();
    if (AudioSystem* system = engine.FindSystem<AudioSystem>()) {
        return system;
    }
    return engine.CreateSystem<AudioSystem>();
}

AudioSystem* AudioSystem::Existing() {
    return Engine::HasCurrent() ? Engine::Current().FindSystem<AudioSystem>() : nullptr;
}

void AudioSystem::SetBackend(std::unique_ptr<IAudioBackend> backend) {
    _backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
}

PlayingId AudioSystem::NextPlayingId() {
    ++_lastPlayingId;
    if (_lastPlayingId == kInvalidPlayingId) {
        ++_lastPlayingId;
    }
    return _lastPlayingId;
}

void AudioSystem::EndFrame() { _backend->Update(Time::unscaledDeltaTime()); }

void AudioSystem::SetListener(AudioListener* listener) { _listener = Ref<AudioListener>(listener); }

} // namespace engine
