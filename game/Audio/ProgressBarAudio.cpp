#include "game/Audio/ProgressBarAudio.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "game/Audio/AudioManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(ProgressBarAudio);

void ProgressBarAudio::Serialize(engine::Archive& archive) {
    archive.Field("_progress", _progress);
    archive.Field("_start", _start);
    archive.Field("_stop", _stop);
}

void ProgressBarAudio::PlayStartAudio() {
    if (kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->PlaySpecificEvent(_start);
    }
}

void ProgressBarAudio::PlayStopAudio() {
    if (kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->PlaySpecificEvent(_stop);
    }
}

void ProgressBarAudio::PlayProgressAudio(float progress) { _progress.SetGlobalValue(progress * 100.0f); }

} // namespace virel
