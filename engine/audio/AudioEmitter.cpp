#include "engine/audio/AudioEmitter.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioEmitter);

AudioEmitter* AudioEmitter::GetOrAdd(GameObject* object) {
    if (!engine::IsAlive(object)) {
        Debug::LogError("Audio: no object to put a sound emitter on");
        return nullptr;
    }
    if (AudioEmitter* emitter = object->GetComponent<AudioEmitter>()) {
        return emitter;
    }
    return object->AddComponent<AudioEmitter>();
}

std::string AudioEmitter::GetSwitch(std::string_view group) const {
    auto it = _switches.find(group);
    return it == _switches.end() ? std::string() : it->second;
}

std::optional<float> AudioEmitter::GetParameter(std::string_view name) const {
    auto it = _parameters.find(name);
    if (it == _parameters.end()) {
        return std::nullopt;
    }
    return it->second;
}

void AudioEmitter::Serialize(Archive& archive) {
    archive.Field("environmentAware", _environmentAware);
}

void AudioEmitter::OnDestroy() {
    if (AudioSystem* system = AudioSystem::Existing()) {
        system->backend().ObjectRemoved(AudioObjectInfo::Of(gameObject()));
    }
}

} // namespace engine
