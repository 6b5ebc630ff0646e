#include "game/Audio/PhysicalFluffObjectAudioHandler.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collision.h"
#include "game/Core/Managers/BoardManager.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(PhysicalFluffObjectAudioHandler);

void PhysicalFluffObjectAudioHandler::Serialize(engine::Archive& archive) {
    archive.Field("_ballHitEvent", _ballHitEvent);
    archive.Field("_environmentHitEvent", _environmentHitEvent);
    archive.Field("_environmentTriggerCooldown", _environmentTriggerCooldown);
}

void PhysicalFluffObjectAudioHandler::OnCollisionEnter(const engine::Collision& collision) {
    if (!kestrel::Service<BoardManager>::IsValid()) {
        return;
    }
    const engine::GameObject* other = collision.gameObject();
    const int mask = kestrel::Service<BoardManager>::Instance()->FluffBallMask();
    if (other != nullptr && ((1 << other->layer()) & mask) != 0) {
        _ballHitEvent.Post(gameObject());
        return;
    }
    const float now = engine::Time::time();
    if (now > _readyToFireTime) {
        _environmentHitEvent.Post(gameObject());
        _readyToFireTime = now + _environmentTriggerCooldown;
    }
}

} // namespace virel
