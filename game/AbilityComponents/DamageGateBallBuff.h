#pragma once
// Bonus damage on the next hit of the ball that passed the damage gate; ends with that throw.
#include "engine/audio/AudioEvent.h"
#include "game/Core/Abilities/BaseBuffComponent.h"
#include "game/Core/Abilities/IChargedBall.h"
#include "game/Core/Abilities/IDamageGate.h"

namespace virel {

class DamageGateBallBuff : public BaseBuffComponent, public IChargedBall, public IDamageGate {
public:
    void Serialize(engine::Archive& archive) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    BuffsTypes GetBuffType() const override { return DamageGateBuff; }
    int GetExtraDamage() override;
    int PeekExtraDamage() const override { return _damageBuff; }
    int BonusDamage() const override { return _damageBuff; }

private:
    void OnThrowComplete(PawnHandler* thrower);
    void Unsubscribe();

    int _damageBuff = 1;
    engine::AudioEvent _ballHitsfx;
    bool _subscribed = false;
    bool _used = false;
};

} // namespace virel
