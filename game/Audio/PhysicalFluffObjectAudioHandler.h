#pragma once
// Sounds of a loose prop that gets knocked about: every ball hit sounds; other
// knocks sound at most once per cooldown of game time, so a settling prop
// does not rattle.
#include "engine/audio/AudioEvent.h"
#include "engine/core/Component.h"

namespace virel {

class PhysicalFluffObjectAudioHandler : public engine::Component {
public:
    void Serialize(engine::Archive& archive) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::AudioEvent _ballHitEvent;
    engine::AudioEvent _environmentHitEvent;
    float _environmentTriggerCooldown = 0.5f;
    float _readyToFireTime = 0.0f;
};

} // namespace virel
