#include "game/AbilityComponents/MovementSpeedBuff.h"

#include "engine/core/Archive.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/Core/Abilities/AbilityEvents.h"
#include "game/Core/BoardItems/PawnHandler.h"

namespace virel {

ENGINE_REGISTER_COMPONENT(MovementSpeedBuff);

namespace {
constexpr float kFlashLifetimeSeconds = 5.0f;
}

void MovementSpeedBuff::Serialize(engine::Archive& archive) {
    archive.Field("_bonusSpeed", _bonusSpeed);
    archive.Field("_buffFlash_vfx", _buffFlash_vfx);
    archive.Field("_flash_sfx", _flash_sfx);
}

void MovementSpeedBuff::OnEnable() {
    if (!_subscribed) {
        AbilityEvents::BonusMoveUsed.Add(this, [this](PawnHandler* pawn) { CheckToConsumeBuff(pawn); });
        _subscribed = true;
    }
    Flash();
}

void MovementSpeedBuff::OnDisable() { Unsubscribe(); }
void MovementSpeedBuff::OnDestroy() { Unsubscribe(); }

void MovementSpeedBuff::Unsubscribe() {
    if (_subscribed) {
        AbilityEvents::BonusMoveUsed.RemoveAll(this);
        _subscribed = false;
    }
}

void MovementSpeedBuff::Flash() {
    if (_buffFlash_vfx.empty()) {
        return;
    }
    // Not parented: the flash outlives the buff that ends with it.
    engine::GameObject* flash =
        engine::Templates::Instantiate(_buffFlash_vfx, transform()->position(), transform()->rotation(), nullptr);
    if (flash == nullptr) {
        return;
    }
    flash->SetActive(true);
    _flash_sfx.Post(flash);
    engine::Object::Destroy(flash, kFlashLifetimeSeconds);
}

void MovementSpeedBuff::CheckToConsumeBuff(PawnHandler* pawn) {
    PawnHandler* own = Pawn();
    if (pawn == nullptr || pawn != own) {
        return;
    }
    Flash();
    own->RemoveBuff<virel::MovementSpeedBuff>();
}

} // namespace virel
