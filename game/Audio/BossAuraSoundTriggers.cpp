#include "game/Audio/BossAuraSoundTriggers.h"

#include "engine/core/ComponentRegistry.h"
#include "game/Audio/AudioManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(BossAuraSoundTriggers);

void BossAuraSoundTriggers::OnEnable() {
    if (kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->StartBossAura(gameObject());
    }
}

void BossAuraSoundTriggers::OnDisable() {
    if (kestrel::Service<AudioManager>::IsValid()) {
        kestrel::Service<AudioManager>::Instance()->StopBossAura(gameObject());
    }
}

} // namespace virel
