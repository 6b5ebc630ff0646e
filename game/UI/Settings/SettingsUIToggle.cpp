/*
 * Adds a header and a sound to the base toggle by listening to its own value-changed event.
 */
#include "game/UI/Settings/SettingsUIToggle.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Audio/AudioManager.h"
#include "kestrel/core/Service.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(SettingsUIToggle);

void SettingsUIToggle::Serialize(engine::Archive& archive) {
    Toggle::Serialize(archive);
    archive.Field("_customButtonSound", _customButtonSound);
    archive.Field("_header", _headerPaths);
}

void SettingsUIToggle::Awake() {
    Toggle::Awake();
    _header.Resolve(*this, _headerPaths);
}

void SettingsUIToggle::Start() {
    Toggle::Start();
    // The sound hangs on the event rather than on the click, so a change that does not raise the
    // event is silent.
    _changed = onValueChanged().Subscribe([this](bool) { PlaySound(); });
}

void SettingsUIToggle::OnDestroy() {
    _changed.Reset();
    Toggle::OnDestroy();
}

void SettingsUIToggle::PlaySound() {
    // Without an audio service the switch still works, only silently.
    if (!kestrel::Service<AudioManager>::IsValid()) {
        return;
    }
    AudioManager* audio = kestrel::Service<AudioManager>::Instance();
    if (_customButtonSound.IsValid()) {
        // The custom sound is played for this object; the generic one takes no object.
        audio->PlaySpecificEvent(_customButtonSound, gameObject());
    } else {
        audio->PlayButtonSound();
    }
}

} // namespace virel
