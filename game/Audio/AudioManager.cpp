#include "game/Audio/AudioManager.h"

#include "engine/audio/AudioEmitter.h"
#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(AudioManager);

void AudioManager::Serialize(engine::Archive& archive) {
    archive.Field("_criticalWindowGrowStarted", _criticalWindowGrowStarted);
    archive.Field("_criticalWindowStopped", _criticalWindowStopped);
    archive.Field("_aimPowerRTPC", _aimPowerRTPC);
}

void AudioManager::PlayCriticalWindowGrowStarted() { _criticalWindowGrowStarted.Post(gameObject()); }

void AudioManager::SetCriticalWindowStopped() { _criticalWindowStopped.Post(gameObject()); }

void AudioManager::SetAimPower(float power, PawnHandler* pawn) {
    if (pawn == nullptr) {
        _aimPowerRTPC.SetGlobalValue(power);
        return;
    }
    engine::AudioEmitter* emitter = pawn->SoundEmitter();
    _aimPowerRTPC.SetValue(emitter != nullptr ? emitter->gameObject() : gameObject(), power);
}

} // namespace virel
