#pragma once
// Readies a counter-throw: a counter buff on the pawn, which sends the next
// ball that hits it back at the thrower. Activated exactly while the buff exists.
#include <string>

#include "game/Core/Abilities/ActivatableAbilityComponent.h"

namespace virel {

class CounterAbility : public ActivatableAbilityComponent {
public:
    void Serialize(engine::Archive& archive) override;

    bool IsActivated() const override;
    bool CanActivate() override;

protected:
    void OnActivated() override;

private:
    std::string _counterBuff;
};

} // namespace virel
