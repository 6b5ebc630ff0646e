#include "game/Audio/SlideshowMusicDelay.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SlideshowMusicDelay);

void SlideshowMusicDelay::Serialize(engine::Archive& archive) { archive.Field("myAudio", _myAudioName); }

void SlideshowMusicDelay::Start() {
    engine::GameObject* holder = _myAudioName.empty() ? gameObject() : engine::GameObject::Find(_myAudioName);
    if (holder != nullptr) {
        myAudio = holder->GetComponent<engine::AudioSource>();
    }
    StartCoroutine(PlayLater());
}

engine::Routine SlideshowMusicDelay::PlayLater() {
    co_await engine::WaitForSeconds{kDelay};
    if (engine::AudioSource* source = myAudio.get()) {
        source->Play();
    }
}

} // namespace virel
