#pragma once
// Charges the ball the pawn holds: a charged-ball buff on the pawn, extra
// damage on its next hit. The ability is available again once the buff ends.
#include <string>

#include "engine/core/Ref.h"
#include "game/Core/Abilities/ActivatableAbilityComponent.h"

namespace virel {

class ChargedBallBuff;

class ChargeBallAbility : public ActivatableAbilityComponent {
public:
    static constexpr const char* NO_BALL_HINT = "abil_hint_no_ball";

    void Serialize(engine::Archive& archive) override;
    void OnDestroy() override;

    std::optional<std::string> GetHintString() override;
    // The activatable kind's test, a ball in hand, no charge held yet and a buff template to make one from.
    bool CanActivate() override;

protected:
    void OnActivated() override;

private:
    void OnBuffDeactivate();
    void UnsubscribeBuff();

    std::string _chargedBallBuffTemplate;
    engine::Ref<ChargedBallBuff> _subscribedBuff;
};

} // namespace virel
