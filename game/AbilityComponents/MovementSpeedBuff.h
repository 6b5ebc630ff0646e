#pragma once
// Extra movement range until the pawn uses a bonus move.
#include <string>

#include "engine/audio/AudioEvent.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/Abilities/IMovementSpeedBuff.h"

namespace virel {

class MovementSpeedBuff : public BaseBuffComponent, public IMovementSpeedBuff {
public:
    void Serialize(engine::Archive& archive) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    BuffsTypes GetBuffType() const override { return BaseBuffComponent::MovementSpeedBuff; }
    int GetMovementSpeed() override { return _bonusSpeed; }
    void CheckToConsumeBuff(PawnHandler* pawn);

private:
    void Flash();
    void Unsubscribe();

    int _bonusSpeed = 1;
    std::string _buffFlash_vfx;
    engine::AudioEvent _flash_sfx;
    bool _subscribed = false;
};

} // namespace virel
