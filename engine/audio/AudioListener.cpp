#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioListener);

void AudioListener::OnEnable() {
    if (AudioSystem* system = AudioSystem::Current()) {
        system->SetListener(this);
    }
}

void AudioListener::OnDisable() {
    if (AudioSystem* system = AudioSystem::Existing(); system != nullptr && system->listener() == this) {
        system->SetListener(nullptr);
    }
}

} // namespace engine
