#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioEmitter.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource);

void AudioSource::Serialize(Archive& archive) {
    archive.Field("clip", _clip);
    archive.Field("bus", _bus);
    archive.Field("volume", _volume);
    archive.Field("loop", _loop);
}

void AudioSource::Play() {
    if (_clip.empty()) {
        Debug::LogWarning("Audio: an audio source without a clip plays nothing", this);
        return;
    }
    AudioSystem* system = AudioSystem::Current();
    if (system == nullptr || AudioEmitter::GetOrAdd(gameObject()) == nullptr) {
        return;
    }
    Stop();
    _playing = system->NextPlayingId();
    system->backend().PlayClip(_playing, _clip, _bus, _volume, _loop, AudioObjectInfo::Of(gameObject()));
}

void AudioSource::Stop() {
    if (_playing == kInvalidPlayingId) {
        return;
    }
    if (AudioSystem* system = AudioSystem::Existing()) {
        system->backend().StopPlaying(_playing);
    }
    _playing = kInvalidPlayingId;
}

void AudioSource::OnDisable() { Stop(); }

} // namespace engine
